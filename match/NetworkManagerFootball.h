#pragma once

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
  // templates of the two avatars, the ball and the match-state object.
  GameObject* leftRacketSpawn = nullptr;   // Player1's start
  GameObject* rightRacketSpawn = nullptr;  // Player2's start
  GameObject* ballSpawn = nullptr;
  const NetworkTemplate* player1Template = nullptr;
  const NetworkTemplate* player2Template = nullptr;
  const NetworkTemplate* ballTemplate = nullptr;
  const NetworkTemplate* managerTemplate = nullptr;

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

 private:
  void OnAddPlayerMessage(NetworkConnection& connection, AddPlayerMessage& message);
  AuthDecision Authenticate(NetworkConnection& connection, const std::string& credential);
  bool SpawnAvatar(NetworkConnection& connection, Role role);
  GameObject* InstantiateAvatar(Role role);
  // A phone's player or the server's own holds a side.
  bool HasPlayers();
  void SpawnBallIfMissing();
  void HandBallToManager();

  rules::SideTable sides_;
  std::optional<JoinGate> gate_;
  std::map<ConnectionId, Role> grantedRole_;  // sides fixed by join tokens
};

}  // namespace zelvaro
