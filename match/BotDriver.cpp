/*
 * Plays the local avatar through the same button methods that it offers for input. Update builds a
 * view of the avatar and ball, lets brain_ decide, and turns the intent into presses; after that
 * the score may prompt an emote. Nothing happens until both the local player and the ball exist.
 */
#include "match/BotDriver.h"

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "match/PlayerMovement.h"
#include "match/manager_online.h"
#include "net/NetworkTransform.h"

namespace zelvaro {

PlayerMovement* BotDriver::LocalPlayer() {
  // Kept once found; until then the search is repeated on the next Update.
  if (player_) return player_.get();
  for (PlayerMovement* candidate : FindObjectsOfType<PlayerMovement>()) {
    if (candidate->isLocalPlayer()) player_ = candidate;
  }
  return player_.get();
}

void BotDriver::Update() {
  PlayerMovement* player = LocalPlayer();
  GameObject* ball = GameObject::FindWithTag("Ball");
  if (player == nullptr || ball == nullptr) return;
  rules::BotView view;
  // Any role other than "player1", including one not set yet, is played as Player2.
  view.side = player->chosenRole.get() == "player1" ? Role::Player1 : Role::Player2;
  view.avatarPosition = player->transform().position().xy();
  view.ballPosition = ball->transform().position().xy();
  if (auto* sync = ball->GetComponent<NetworkTransform>()) {
    view.ballVelocity = sync->velocity();
  }
  view.canball = player->canball;
  view.now = Time::time();
  Press(*player, brain_.Decide(view));
  ReactToMatch(*player);
}

void BotDriver::ReactToMatch(PlayerMovement& player) {
  GameObject* object = GameObject::FindWithTag("manager_online");
  auto* state = object ? object->GetComponent<manager_online>() : nullptr;
  if (state == nullptr) return;
  const bool sideOne = player.chosenRole.get() == "player1";
  const int p1 = state->goal_player1.get();
  const int p2 = state->goal_player2.get();
  const std::string_view emote =
      emotes_.Next(state->pregame_done.get(), sideOne ? p1 : p2, sideOne ? p2 : p1);
  if (!emote.empty()) player.SendEmote(std::string(emote));
}

void BotDriver::Press(PlayerMovement& player, const rules::BotIntent& intent) {
  // Movement is a held state, so it is sent on a change: -1 followed by -1 presses left once, and
  // a later 0 stops. Jump and kicks are passed on in whichever frame the intent asks for them.
  if (intent.move != heldMove_) {
    heldMove_ = intent.move;
    if (intent.move < 0) player.MoveLeftDown();
    if (intent.move > 0) player.MoveRightDown();
    if (intent.move == 0) player.MoveStop();
  }
  if (intent.jump) player.JumpButton();
  if (intent.highKick) player.shootButton();
  if (intent.groundKick) player.GroundShootButton();
}

}  // namespace zelvaro
