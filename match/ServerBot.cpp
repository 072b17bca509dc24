/*
 * Plays one side of a match from inside the server. StartServerBot spawns the avatar and adds the
 * component; from then on each Update looks up the match state and the avatar, submits the bot's
 * details once, passes on emotes, and either plays or stands still. Decisions come from the brain
 * and go straight to PlayerMovement's server methods, so the cooldown, ground and freeze checks
 * there apply to the bot too.
 */
#include "match/ServerBot.h"

#include "common/base/Log.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "match/EmoteManager.h"
#include "match/NetworkManagerFootball.h"
#include "match/PlayerMovement.h"
#include "match/manager_online.h"
#include "match/rules/BackWall.h"
#include "match/rules/BotDetails.h"

namespace zelvaro {
namespace {

manager_online* MatchState() {
  GameObject* object = GameObject::FindWithTag("manager_online");
  return object ? object->GetComponent<manager_online>() : nullptr;
}

int SideNumber(Role role) {
  return role == Role::Player1 ? 1 : 2;
}

}  // namespace

PlayerMovement* ServerBot::Avatar() {
  // Looked up again each frame until the tagged avatar exists, then kept.
  if (!avatar_) {
    GameObject* object = GameObject::FindWithTag(RoleTag(side));
    if (object != nullptr) avatar_ = object->GetComponent<PlayerMovement>();
  }
  return avatar_.get();
}

void ServerBot::Update() {
  manager_online* state = MatchState();
  PlayerMovement* avatar = Avatar();
  if (state == nullptr || avatar == nullptr) return;
  SubmitDetailsWhenDue(*state);
  SendEmotes(*state);
  const bool opponentHere = GameObject::FindWithTag(RoleTag(OtherRole(side))) != nullptr;
  if (opponentHere && !state->finish_game) {
    Play(*avatar);
  } else {
    // Move sets a velocity that would otherwise last, so standing still has to be ordered
    // explicitly.
    avatar->Move(0.0f);
  }
}

void ServerBot::Play(PlayerMovement& avatar) {
  GameObject* ball = GameObject::FindWithTag("Ball");
  if (ball == nullptr) {
    avatar.Move(0.0f);
    return;
  }
  rules::BotView view;
  view.side = side;
  view.avatarPosition = avatar.transform().position().xy();
  view.ballPosition = ball->transform().position().xy();
  if (auto* body = ball->GetComponent<Rigidbody2D>()) view.ballVelocity = body->velocity();
  view.canball = avatar.canball;
  view.now = Time::time();
  rules::BotIntent intent = brain_.Decide(view);
  // The same wall rule that a phone applies in SendMoveInput before it sends its input.
  avatar.Move(rules::MoveInputAtWall(avatar.chosenRole.get(), view.avatarPosition.x,
                                     static_cast<float>(intent.move)));
  if (intent.jump) avatar.Jump();
  if (intent.highKick) avatar.KickBall();
  if (intent.groundKick) avatar.KickBallGround();
}

void ServerBot::SendEmotes(const manager_online& state) {
  const int p1 = state.goal_player1.get();
  const int p2 = state.goal_player2.get();
  const bool sideOne = side == Role::Player1;
  // The bot's own score goes first: at 3 to 1, a bot on side 2 passes 1 and then 3.
  const std::string_view emote = emotes_.Next(state.pregame_done.get(), sideOne ? p1 : p2, sideOne ? p2 : p1);
  if (emote.empty()) return;
  if (auto* relay = FindObjectOfType<EmoteManager>()) {
    relay->Relay(std::string(RoleTag(side)), std::string(emote));
  }
}

void ServerBot::SubmitDetailsWhenDue(manager_online& state) {
  if (detailsSubmitted_) return;
  const bool opponentIsPlayer1 = side == Role::Player2;
  const std::string& opponentName =
      (opponentIsPlayer1 ? state.username_player1 : state.username_player2).get();
  // An empty name means the opponent's details have not arrived. Waiting ends with the pre-match
  // wait, so an opponent who sends none cannot hold the bot's details back for good.
  if (opponentName.empty() && !state.pregame_done) return;
  rules::LeagueAndCup opponent;  // league 1 when the opponent never told its own
  if (!opponentName.empty()) {
    opponent = {(opponentIsPlayer1 ? state.league_player1 : state.league_player2).get(),
                (opponentIsPlayer1 ? state.cup_player1 : state.cup_player2).get()};
  }
  rules::BotDetails bot = rules::ChooseBotDetails(seed, opponent);
  // Applied directly, because SubmitPlayerMeta checks the sending connection's avatar and the bot
  // has no connection.
  state.ApplySideDetails(SideNumber(side), bot.username, bot.standing.league, bot.standing.cup, "");
  state.ApplySideHead(SideNumber(side), bot.head);
  detailsSubmitted_ = true;
  LogInfo("[SERVER] The bot plays " + std::string(RoleName(side)) + " as " + bot.username +
          " (league " + std::to_string(bot.standing.league) + ", cups " +
          std::to_string(bot.standing.cup) + ", head " + bot.head + ").");
}

Result<void> StartServerBot(NetworkManagerFootball& manager, Role side, std::string seed) {
  // Spawning comes first so that a failure leaves no ServerBot behind on the manager's object.
  if (manager.SpawnServerPlayer(side) == nullptr) {
    return MakeError("the bot's side " + std::string(RoleName(side)) + " could not be spawned");
  }
  auto* bot = manager.gameObject().AddComponent<ServerBot>();
  bot->side = side;
  bot->seed = std::move(seed);
  return {};
}

}  // namespace zelvaro
