#include "match/NetworkManagerFootball.h"

#include <cstdio>

#include "common/base/Log.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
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
  if (!gate_) gate_.emplace("", "", [] { return std::int64_t{0}; });
  if (gate_->open()) LogWarning("[SERVER] No join secret configured: every client is accepted.");
  SetAuthenticator([this](NetworkConnection& connection, const std::string& credential) {
    return Authenticate(connection, credential);
  });
  RegisterServerHandler<AddPlayerMessage>(
      [this](NetworkConnection& connection, AddPlayerMessage& message) {
        OnAddPlayerMessage(connection, message);
      });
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
}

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
  if (granted != grantedRole_.end() && decision.role != asked) {
    LogWarning("[SERVER] " + Name(asked) + " is already taken. Disconnecting the connection.");
    connection.Disconnect();
    return;
  }
  if (!SpawnAvatar(connection, decision.role)) return;
  SpawnBallIfMissing();
}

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

bool NetworkManagerFootball::HasPlayers() {
  return server().numPlayers() > 0 || sides_.RoleOf(rules::SideTable::kServerPlayer).has_value();
}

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

void NetworkManagerFootball::HandBallToManager() {
  if (!managerGO) return;
  if (auto* state = managerGO->GetComponent<manager_online>()) state->ball = ball.get();
}

void NetworkManagerFootball::OnServerDisconnect(NetworkConnection& connection) {
  grantedRole_.erase(connection.connectionId());
  if (std::optional<Role> released = sides_.Release(connection.connectionId())) {
    LogInfo("[SERVER] Released role " + Name(*released) + " on disconnect.");
  }
  NetworkManager::OnServerDisconnect(connection);
  if (!HasPlayers() && ball) {
    server().Destroy(ball.get());
    ball = nullptr;
    LogInfo("[SERVER] Ball destroyed (no players left).");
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
    GameObject* probe = source->build();
    bool networked = probe != nullptr && probe->GetComponent<NetworkIdentity>() != nullptr;
    if (probe != nullptr) Destroy(probe);
    if (!networked) {
      LogWarning(std::string("[VALIDATE] ") + field + " has no NetworkIdentity.");
    }
  }
}

}  // namespace zelvaro
