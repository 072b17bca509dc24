#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "net/Protocol.h"

namespace zelvaro {

class NetworkBehaviour;
class NetworkClient;
class NetworkConnection;
class NetworkServer;
class SpawnedObjects;

// Makes an object networked: the server gives it a net id when it spawns it and every client
// makes its copy from the same template. Its NetworkBehaviours, in component order, are numbered
// on the wire; at most 64. Its networked fields are written by the spawned-object table of the
// role that holds it (SpawnedObjects), the template id by NetworkManager::Instantiate.
class NetworkIdentity final : public Component {
 public:
  static constexpr std::size_t kMaxBehaviours = 64;

  NetId netId() const { return net_id_; }
  // The id of the template the object was made from (NetworkTemplate::id), 0 when none.
  std::uint32_t templateId() const { return template_id_; }
  bool isServer() const { return server_ != nullptr; }
  bool isClient() const { return client_ != nullptr; }
  bool isLocalPlayer() const { return is_local_player_; }
  bool isOwned() const { return is_owned_; }
  // Server side: the owning connection, or null for objects of the server.
  NetworkConnection* connectionToClient() const { return owner_; }

  NetworkServer* server() const { return server_; }
  NetworkClient* client() const { return client_; }
  // The networked behaviours of the object in component order (found once, when first asked).
  const std::vector<NetworkBehaviour*>& behaviours();

  void OnDestroy() override;

 private:
  friend class SpawnedObjects;
  friend class NetworkManager;

  NetId net_id_ = 0;
  std::uint32_t template_id_ = 0;
  NetworkConnection* owner_ = nullptr;
  NetworkServer* server_ = nullptr;
  NetworkClient* client_ = nullptr;
  bool is_local_player_ = false;
  bool is_owned_ = false;
  bool behaviours_found_ = false;
  std::vector<NetworkBehaviour*> behaviours_;
};

}  // namespace zelvaro
