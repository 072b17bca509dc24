#pragma once

#include <functional>
#include <map>
#include <optional>

#include "engine/ObjectRef.h"
#include "match/AddPlayerMessage.h"
#include "match/JoinGate.h"
#include "match/Role.h"
#include "match/rules/SideTable.h"
#include "net/NetworkManager.h"

namespace zelvaro {

// The match scene's network manager. On the match server it spawns the match-state object at
// start, gives each joining phone a side and its avatar at that side's start point, spawns the
// ball with the first avatar and frees a side when its phone leaves. On a phone it asks for the
// side matchmaking stored once the connection is up.
class NetworkManagerFootball : public NetworkManager {
 public:
  // Scene settings: start points (scene objects whose position and rotation are used) and the
  // templates of the two avatars, the ball, the match-state object and the emote relay.
  GameObject* leftRacketSpawn = nullptr;   // Player1's start
  GameObject* rightRacketSpawn = nullptr;  // Player2's start
  GameObject* ballSpawn = nullptr;
  const NetworkTemplate* player1Template = nullptr;
  const NetworkTemplate* player2Template = nullptr;
  const NetworkTemplate* ballTemplate = nullptr;
  const NetworkTemplate* managerTemplate = nullptr;
  const NetworkTemplate* emoteTemplate = nullptr;  // spawned with the match-state object

  // Server: seconds a side is held for its phone after its network goes mid-match (its
  // connection fell silent; a phone that leaves on purpose frees its side at once): the
  // avatar stands where it was, without input, and a join with the same side (the same join
  // token when the gate has a secret) takes it back with the match as it is. Past that, or
  // once the match is over, the side is released. 0 releases it at once.
  double reconnectSeconds = 20;

  // Server: who may join. Open (everyone, sides as asked) unless a secret is set; installed as
  // the connect authenticator at server start.
  void SetJoinGate(JoinGate gate) { gate_.emplace(std::move(gate)); }

  // Run-time state, server side.
  ObjectRef<GameObject> ball;
  ObjectRef<GameObject> managerGO;
  const rules::SideTable& sides() const { return sides_; }

  // Server: spawns the avatar of the side the server plays itself (a lone player's match), as a
  // phone's join on that side would, but owned by no connection. Null, with the reason logged,
  // when the side is taken or its template or start point is missing.
  GameObject* SpawnServerPlayer(Role role);

  // Warns about set templates that would not make networked objects.
  void ValidateTemplates() const;

  void OnStartServer() override;
  void OnClientConnect() override;
  void OnServerDisconnect(NetworkConnection& connection) override;
  void OnClientDisconnect() override;
  void Update() override;

  // Server: the side is held for a phone that dropped.
  bool IsHeld(Role role) const { return held_.count(role) != 0; }

  // Phone: the connection dropped mid-match. The match scene stays, the text object
  // "reconnecting_notice" shows "در حال اتصال دوباره..." and the phone joins again with the
  // same credential and side, once a second, for reconnectSeconds.
  bool isReconnecting() const { return reconnectUntil_ >= 0; }
  // Phone: raised once when the window passed without getting back in; the notice then says so
  // and the way out of the match scene is the caller's.
  std::function<void()> onReconnectFailed;
  // Phone: how many of the side's goals (1 or 2) are new to this phone's saved-state store now
  // that the score is `score`; they count as counted from here on. A phone that reconnects sees
  // the whole score again and must not count it twice.
  int TakeUncountedGoals(int side, int score);

 private:
  struct HeldSide {
    rules::SideTable::Connection formerConnection = 0;
    ObjectRef<GameObject> avatar;
    double until = 0;  // Time::time()
  };

  void OnAddPlayerMessage(NetworkConnection& connection, AddPlayerMessage& message);
  AuthDecision Authenticate(NetworkConnection& connection, const std::string& credential);
  bool SpawnAvatar(NetworkConnection& connection, Role role);
  GameObject* InstantiateAvatar(Role role);
  // A phone's player or the server's own holds a side.
  bool HasPlayers();
  void SpawnBallIfMissing();
  void HandBallToManager();
  bool MatchOver() const;
  void Hold(NetworkConnection& connection, Role role);
  void TakeBack(NetworkConnection& connection, Role role);
  void ReleaseHeld(Role role);
  void DestroyBallIfNoPlayers();
  void WatchMatchOnPhone();
  void KeepReconnecting();
  void ShowReconnectNotice(const char* text);

  rules::SideTable sides_;
  std::optional<JoinGate> gate_;
  std::map<ConnectionId, Role> grantedRole_;  // sides fixed by join tokens
  std::map<Role, HeldSide> held_;
  // Phone.
  bool playing_ = false;  // this phone's avatar is in the match, which has not finished
  double reconnectUntil_ = -1;
  double nextAttempt_ = 0;
  double attemptStarted_ = 0;
  int countedGoals_[2] = {0, 0};
  ObjectRef<GameObject> notice_;
};

}  // namespace zelvaro
