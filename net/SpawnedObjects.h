#pragma once

#include <map>

#include "net/Protocol.h"

namespace zelvaro {

class NetworkClient;
class NetworkConnection;
class NetworkIdentity;
class NetworkServer;

// Whether taking an object out of the table raises its stop moment.
enum class StopMoment { Raise, Skip };

// The spawned objects of one role by net id: the server's objects, or one client's copies of
// them. It is the only writer of the networked fields of a NetworkIdentity (net id, owner,
// server or client, owned, local player; the template id of a copy) and raises the networked
// moments in step with them, the same way for both roles: a start moment runs once the object
// is in the table with its fields set; a stop moment once it left the table, while its fields
// still tell its role. An identity is in a table exactly while it names that table's role.
class SpawnedObjects {
 public:
  explicit SpawnedObjects(NetworkServer& server) : server_(&server) {}
  explicit SpawnedObjects(NetworkClient& client) : client_(&client) {}
  SpawnedObjects(const SpawnedObjects&) = delete;
  SpawnedObjects& operator=(const SpawnedObjects&) = delete;

  NetworkIdentity* Find(NetId id) const;
  const std::map<NetId, NetworkIdentity*>& all() const { return objects_; }
  bool empty() const { return objects_.empty(); }

  // Server: the next object gets net id 1 again. Only while the table is empty.
  void RestartIds();
  // Server: the id was given out here (the object may be gone since).
  bool HasIssued(NetId id) const { return id != 0 && id < next_id_; }
  // Server: gives the object the next net id and its owner (or none), whose ownedObjects then
  // list it; enters it and raises OnStartServer.
  void AddOnServer(NetworkIdentity& identity, NetworkConnection* owner);
  // Server: the connection closed; the objects it owned have no owner from now on.
  void ForgetOwner(const NetworkConnection& connection);
  // Server: an object without an owner (its connection closed) gets this one, whose
  // ownedObjects then list it.
  void GiveOwner(NetworkIdentity& identity, NetworkConnection& owner);

  // Client: enters a copy made from the spawn's template with the spawn's net id, which must be
  // free, and ownership. Its state comes next, so no moment runs yet (StartCopy).
  void AddCopy(NetworkIdentity& identity, const SpawnMessage& spawn);
  // Client: raises OnStartClient, then OnStartLocalPlayer when the copy is this client's
  // player object.
  void StartCopy(NetworkIdentity& identity);

  // Takes the object out of the table: its owner forgets it (ownedObjects, playerObject), the
  // stop moment of the table's role runs unless skipped (a copy that never started), then the
  // identity names no role and no owner. Its net id stays readable.
  void Remove(NetworkIdentity& identity, StopMoment moment = StopMoment::Raise);

 private:
  NetworkServer* server_ = nullptr;
  NetworkClient* client_ = nullptr;
  std::map<NetId, NetworkIdentity*> objects_;
  NetId next_id_ = 1;
};

}  // namespace zelvaro
