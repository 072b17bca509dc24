/*
 * Runs who plays which side of a match, on the server and on the phone. On the server a connection
 * is judged by the join gate, asks for a side, and gets an avatar; sides_ records who has which
 * side, and held_ those whose phone dropped, which stay taken in sides_ until TakeBack or
 * ReleaseHeld. The ball exists from the first player until nobody plays and no side is held. On
 * the phone a connection lost while playing_ is set opens a window in which KeepReconnecting tries
 * again. Update drives both halves once a frame.
 */
#include "match/NetworkManagerFootball.h"

#include <algorithm>
#include <cstdio>

#include "common/base/Log.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "match/PlayerMovement.h"
#include "match/ScreenText.h"
#include "match/manager_online.h"
#include "net/NetworkIdentity.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"

namespace zelvaro {
namespace {

std::string PositionText(const Vector3& p) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  return text;
}

std::string Name(Role role) {
  return std::string(RoleName(role));
}

}  // namespace

void NetworkManagerFootball::OnStartServer() {
  Application::SetTargetFrameRate(60);
  // The authenticator and the join handler use gate_ without a check, so it must hold a gate
  // before either is installed.
  if (!gate_) gate_.emplace("", "", [] { return std::int64_t{0}; });
  if (gate_->open()) LogWarning("[SERVER] No join secret configured: every client is accepted.");
  SetAuthenticator([this](NetworkConnection& connection, const std::string& credential) {
    return Authenticate(connection, credential);
  });
  RegisterServerHandler<AddPlayerMessage>(
      [this](NetworkConnection& connection, AddPlayerMessage& message) {
        OnAddPlayerMessage(connection, message);
      });
  // The message says that managerTemplate is not set and the match-state object will not be made.
  // Joins still work, as their handlers are already installed, but the emote relay is not spawned
  // and MatchOver stays false.
  if (managerTemplate == nullptr) {
    LogError(
        "[SERVER] قالب managerTemplate تنظیم نشده است؛ شیء وضعیت بازی ساخته "
        "نمی‌شود.");
    return;
  }
  GameObject* manager = Instantiate(*managerTemplate);
  managerGO = manager;
  server().Spawn(manager);
  LogInfo("[SERVER] Manager spawned.");
  if (emoteTemplate != nullptr) server().Spawn(Instantiate(*emoteTemplate));
}

// A refusal carries the gate's message to the log and the decision. When the gate names a side, it
// is kept under the connection's id for OnAddPlayerMessage; acceptance without one leaves the side
// to the phone's wish.
AuthDecision NetworkManagerFootball::Authenticate(NetworkConnection& connection,
                                                  const std::string& credential) {
  Result<std::optional<Role>> judged = gate_->Judge(credential);
  if (!judged) {
    LogWarning("[SERVER] Join refused: " + judged.error().message);
    return AuthDecision::Reject(judged.error().message);
  }
  if (judged.value()) grantedRole_[connection.connectionId()] = *judged.value();
  return AuthDecision::Accept();
}

// Runs for each connection that comes up, so a phone that reconnects asks for its stored side
// again.
void NetworkManagerFootball::OnClientConnect() {
  NetworkManager::OnClientConnect();
  AddPlayerMessage message;
  message.preferredRole =
      PreferredRoleFromSetting(PlayerPrefs::Get(plain_settings::ChoisePlOnline()));
  LogInfo("<color=green>[CLIENT]</color> sending preferred role = " + Name(message.preferredRole));
  client().Send(message, Channel::Reliable);
}

void NetworkManagerFootball::OnAddPlayerMessage(NetworkConnection& connection,
                                                AddPlayerMessage& message) {
  LogInfo("<color=yellow>[SERVER]</color> received preferred role = " +
          Name(message.preferredRole));
  auto granted = grantedRole_.find(connection.connectionId());
  Role asked =
      RequestedRole(granted == grantedRole_.end() ? std::nullopt : std::optional(granted->second),
                    message.preferredRole);
  // Must come before DecideJoin: a held side still counts as taken there, under the old
  // connection's id. The newcomer must have no side yet, and either a side granted by its token or
  // an open gate.
  if (IsHeld(asked) && sides_.RoleOf(connection.connectionId()) == std::nullopt &&
      (granted != grantedRole_.end() || gate_->open())) {
    TakeBack(connection, asked);
    return;
  }
  rules::JoinDecision decision = rules::DecideJoin(sides_, connection.connectionId(), asked);
  if (decision.outcome == rules::JoinOutcome::AlreadyJoined) {
    LogWarning("[SERVER] Repeated join request ignored.");
    return;
  }
  if (decision.outcome == rules::JoinOutcome::BothTaken) {
    LogWarning("[SERVER] Both roles are taken. Disconnecting extra connection.");
    connection.Disconnect();
    return;
  }
  // A phone whose token names a side is not moved to the other one; without a token it plays
  // whatever side DecideJoin chose.
  if (granted != grantedRole_.end() && decision.role != asked) {
    LogWarning("[SERVER] " + Name(asked) + " is already taken. Disconnecting the connection.");
    connection.Disconnect();
    return;
  }
  // The avatar goes first because SpawnBallIfMissing does nothing while there are no players.
  if (!SpawnAvatar(connection, decision.role)) return;
  SpawnBallIfMissing();
}

// The side is taken only once the avatar exists, so a missing template or start point disconnects
// the phone and leaves the side free.
bool NetworkManagerFootball::SpawnAvatar(NetworkConnection& connection, Role role) {
  GameObject* avatar = InstantiateAvatar(role);
  if (avatar == nullptr) {
    connection.Disconnect();
    return false;
  }
  server().AddPlayerForConnection(connection, avatar);
  sides_.Take(connection.connectionId(), role);
  return true;
}

GameObject* NetworkManagerFootball::SpawnServerPlayer(Role role) {
  // The server plays one side at most, under the reserved key kServerPlayer. A held side counts as
  // taken here too.
  if (sides_.RoleOf(rules::SideTable::kServerPlayer) || sides_.IsTaken(role)) {
    LogError("[SERVER] The server cannot play " + Name(role) + ": " +
             (sides_.IsTaken(role) ? "it is taken." : "it plays the other side."));
    return nullptr;
  }
  GameObject* avatar = InstantiateAvatar(role);
  if (avatar == nullptr) return nullptr;
  server().Spawn(avatar);
  sides_.Take(rules::SideTable::kServerPlayer, role);
  SpawnBallIfMissing();
  return avatar;
}

// The avatar of a side at its start point, logged; null (logged) without template or point.
GameObject* NetworkManagerFootball::InstantiateAvatar(Role role) {
  const NetworkTemplate* source = role == Role::Player1 ? player1Template : player2Template;
  GameObject* spawn = role == Role::Player1 ? leftRacketSpawn : rightRacketSpawn;
  if (source == nullptr) {
    LogError("[SERVER] Template for " + Name(role) + " is not assigned.");
    return nullptr;
  }
  if (spawn == nullptr) {
    LogError("[SERVER] Spawn point for " + Name(role) + " is not assigned.");
    return nullptr;
  }
  Vector3 position = spawn->transform().position();
  GameObject* avatar = Instantiate(*source, position, spawn->transform().rotation());
  LogInfo("[SERVER] Spawned " + source->name + " for " + Name(role) + " at " +
          PositionText(position));
  return avatar;
}

// The server's own avatar belongs to no connection, so it is looked up in sides_ beside the player
// count.
bool NetworkManagerFootball::HasPlayers() {
  return server().numPlayers() > 0 || sides_.RoleOf(rules::SideTable::kServerPlayer).has_value();
}

// Called after each avatar spawn; the check on `ball` keeps the second player from bringing a
// second ball.
void NetworkManagerFootball::SpawnBallIfMissing() {
  if (!HasPlayers() || ball) return;
  if (ballTemplate == nullptr || ballSpawn == nullptr) {
    LogError("[SERVER] قالب توپ (ballTemplate) یا نقطهٔ ballSpawn تنظیم نشده است.");
    return;
  }
  GameObject* created = Instantiate(*ballTemplate, ballSpawn->transform().position(),
                                    ballSpawn->transform().rotation());
  ball = created;
  server().Spawn(created);
  LogInfo("[SERVER] Ball spawned.");
  HandBallToManager();
}

// The match-state object is spawned at server start, before there is a ball, so it gets its
// reference here.
void NetworkManagerFootball::HandBallToManager() {
  if (!managerGO) return;
  if (auto* state = managerGO->GetComponent<manager_online>()) state->ball = ball.get();
}

void NetworkManagerFootball::OnServerDisconnect(NetworkConnection& connection) {
  // The grant goes even when the side is held: a returning phone has a new connection and is
  // judged again by Authenticate.
  grantedRole_.erase(connection.connectionId());
  std::optional<Role> role = sides_.RoleOf(connection.connectionId());
  // A side is held only if the link was lost, holding is switched on, there is an avatar to keep,
  // and the match still runs. The early return leaves sides_ and the ball as they are.
  if (role && connection.linkLost && reconnectSeconds > 0 && connection.playerObject != nullptr &&
      !MatchOver()) {
    Hold(connection, *role);
    return;
  }
  if (std::optional<Role> released = sides_.Release(connection.connectionId())) {
    LogInfo("[SERVER] Released role " + Name(*released) + " on disconnect.");
  }
  NetworkManager::OnServerDisconnect(connection);
  DestroyBallIfNoPlayers();
}

// Without a match-state object the match counts as still running.
bool NetworkManagerFootball::MatchOver() const {
  const manager_online* state = managerGO ? managerGO->GetComponent<manager_online>() : nullptr;
  return state != nullptr && state->finish_game;
}

// The avatar outlives its connection (the layer leaves it without an owner) and stands still;
// the side stays taken under the closed connection's id, which is never given out again.
void NetworkManagerFootball::Hold(NetworkConnection& connection, Role role) {
  GameObject* avatar = connection.playerObject;
  // Only the sideways speed is cleared; an avatar in mid-jump keeps its vertical speed.
  if (auto* movement = avatar->GetComponent<PlayerMovement>(); movement && movement->body()) {
    movement->body()->SetVelocity({0.0f, movement->body()->velocity().y});
  }
  // A link lost at time 50 with 20 seconds to hold gives `until` 70, which Update compares with
  // the clock.
  held_[role] = HeldSide{connection.connectionId(), avatar, Time::time() + reconnectSeconds};
  LogInfo("[SERVER] Holding role " + Name(role) + " for " +
          std::to_string(static_cast<int>(reconnectSeconds)) + " s after a disconnect.");
}

// Requires a held side, since at() throws otherwise. The entry is copied before the erase destroys
// it, and the old connection's claim is released before the new one is made.
void NetworkManagerFootball::TakeBack(NetworkConnection& connection, Role role) {
  HeldSide held = held_.at(role);
  held_.erase(role);
  sides_.Release(held.formerConnection);
  // If the avatar is gone or cannot be handed over, any remainder is destroyed and the phone
  // starts with a new avatar at the start point; SpawnAvatar then takes the side itself.
  if (!held.avatar || !server().HandPlayerToConnection(connection, held.avatar.get())) {
    if (held.avatar) server().Destroy(held.avatar.get());
    if (SpawnAvatar(connection, role)) SpawnBallIfMissing();
    return;
  }
  sides_.Take(connection.connectionId(), role);
  LogInfo("[SERVER] " + Name(role) + " taken back after a reconnect.");
}

// The entry must leave held_ before the last call, because DestroyBallIfNoPlayers keeps the ball
// while any side is held.
void NetworkManagerFootball::ReleaseHeld(Role role) {
  HeldSide held = held_.at(role);
  held_.erase(role);
  sides_.Release(held.formerConnection);
  LogInfo("[SERVER] Released role " + Name(role) + " on disconnect.");
  if (held.avatar) server().Destroy(held.avatar.get());
  DestroyBallIfNoPlayers();
}

void NetworkManagerFootball::DestroyBallIfNoPlayers() {
  // A lone phone that drops leaves no players but a held side, so the ball waits for its return.
  if (!HasPlayers() && held_.empty() && ball) {
    server().Destroy(ball.get());
    ball = nullptr;
    LogInfo("[SERVER] Ball destroyed (no players left).");
  }
}

void NetworkManagerFootball::OnClientDisconnect() {
  // A disconnect during the reconnect window returns here, so failed attempts do not extend the
  // window.
  if (!playing_ || reconnectSeconds <= 0 || isReconnecting()) return;
  // Cleared so that KeepReconnecting can tell when the avatar is back. With 20 seconds, a drop at
  // time 40 gives a first attempt at 41 and the end of the window at 60.
  playing_ = false;
  reconnectUntil_ = Time::time() + reconnectSeconds;
  nextAttempt_ = Time::time() + 1;
  LogInfo("[CLIENT] Connection lost mid-match; reconnecting.");
  ShowReconnectNotice("در حال اتصال دوباره...");
}

// Scores 2, 2, 3 in turn give 2, 0 and 1 new goals. A lower score gives 0 and leaves the count as
// it was.
int NetworkManagerFootball::TakeUncountedGoals(int side, int score) {
  int& counted = countedGoals_[side == 1 ? 0 : 1];
  const int fresh = std::max(0, score - counted);
  counted = std::max(counted, score);
  return fresh;
}

// Null hides the notice. The text object is made on the first call and reused afterwards.
void NetworkManagerFootball::ShowReconnectNotice(const char* text) {
  if (!notice_) {
    notice_ = GameObject::Create("reconnecting_notice");
    notice_->AddComponent<ScreenText>();
  }
  notice_->SetActive(text != nullptr);
  if (text != nullptr) notice_->GetComponent<ScreenText>()->text = text;
}

// A phone plays from the moment its avatar is there until the match says it is finished.
void NetworkManagerFootball::WatchMatchOnPhone() {
  GameObject* state = GameObject::FindWithTag("manager_online");
  const manager_online* match = state ? state->GetComponent<manager_online>() : nullptr;
  // Clearing playing_ at the end of the match keeps a later disconnect from starting a reconnect.
  if (match != nullptr && match->finish_game) {
    playing_ = false;
    return;
  }
  for (const auto& [id, identity] : client().spawned()) {
    if (identity->isLocalPlayer()) playing_ = true;
  }
}

void NetworkManagerFootball::KeepReconnecting() {
  // A connection alone is not enough, as the join can still be turned down; playing_ turns true
  // again only when this phone's avatar has been spawned.
  if (client().isConnected() && playing_) {
    reconnectUntil_ = -1;
    ShowReconnectNotice(nullptr);
    LogInfo("[CLIENT] Back in the match.");
    return;
  }
  if (Time::time() >= reconnectUntil_) {
    // Reset before the callback, so that isReconnecting() is already false when the caller reacts.
    reconnectUntil_ = -1;
    StopClient();
    ShowReconnectNotice("اتصال به بازی برقرار نشد.");
    LogWarning("[CLIENT] Could not get back into the match.");
    if (onReconnectFailed) onReconnectFailed();
    return;
  }
  if (client().active()) {
    // An attempt whose connection never opened (the network is still gone) is given 3 s.
    if (client().connection() != nullptr || Time::time() < attemptStarted_ + 3) return;
    // Control falls through to a new attempt: one started at 41 that has no connection by 44 is
    // stopped, and since nextAttempt_ was 42 the next starts in the same frame.
    StopClient();
  }
  if (Time::time() < nextAttempt_) return;
  attemptStarted_ = Time::time();
  // Spaces the starts at least one second apart, even when StartClient fails at once.
  nextAttempt_ = attemptStarted_ + 1;
  if (Result<void> started = StartClient(); !started) {
    LogWarning("[CLIENT] Reconnecting failed: " + started.error().message);
  }
}

void NetworkManagerFootball::Update() {
  // Comes before KeepReconnecting, so an avatar found in this frame ends the reconnecting in the
  // same frame.
  if (client().isConnected()) WatchMatchOnPhone();
  if (isReconnecting()) KeepReconnecting();
  if (!server().active() || held_.empty()) return;
  const bool over = MatchOver();
  // Loops over the roles and not over held_, because ReleaseHeld erases from held_. Once the match
  // is over, held sides go without waiting for their time.
  for (Role role : {Role::Player1, Role::Player2}) {
    auto found = held_.find(role);
    if (found != held_.end() && (over || Time::time() >= found->second.until)) ReleaseHeld(role);
  }
}

void NetworkManagerFootball::ValidateTemplates() const {
  const std::pair<const char*, const NetworkTemplate*> fields[] = {
      {"player1Template", player1Template},
      {"player2Template", player2Template},
      {"ballTemplate", ballTemplate},
      {"managerTemplate", managerTemplate}};
  for (const auto& [field, source] : fields) {
    if (source == nullptr) continue;
    // Whether a template makes a networked object shows only on a built one, so a probe is built,
    // looked at and destroyed. Unset templates are skipped here; they are logged when a spawn
    // needs them.
    GameObject* probe = source->build();
    bool networked = probe != nullptr && probe->GetComponent<NetworkIdentity>() != nullptr;
    if (probe != nullptr) Destroy(probe);
    if (!networked) {
      LogWarning(std::string("[VALIDATE] ") + field + " has no NetworkIdentity.");
    }
  }
}

}  // namespace zelvaro
