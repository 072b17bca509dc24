/*
 * Maps net ids to spawned objects and sets the network state of their identities. The server
 * enters objects with AddOnServer, which issues the id; a client uses AddCopy and then StartCopy.
 * Remove ends either kind. Ownership is held twice, in owner_ and in the connection's
 * ownedObjects, so a change to one usually needs the other.
 */
#include "net/SpawnedObjects.h"

#include <cassert>

#include "engine/GameObject.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkConnection.h"
#include "net/NetworkIdentity.h"

namespace zelvaro {

namespace {

// Each behaviour's moment runs guarded: one that throws is logged and the others still run.
template <typename Call>
void ForEachBehaviour(NetworkIdentity& identity, const char* moment, Call call) {
  for (NetworkBehaviour* behaviour : identity.behaviours()) {
    CallSafely(*behaviour, moment, [&] { call(*behaviour); });
  }
}

}  // namespace

NetworkIdentity* SpawnedObjects::Find(NetId id) const {
  const auto found = objects_.find(id);
  return found == objects_.end() ? nullptr : found->second;
}

void SpawnedObjects::RestartIds() {
  // A restart with objects still present would issue their ids again and overwrite their entries.
  assert(objects_.empty() && "net ids restart only when no object is spawned");
  next_id_ = 1;
}

void SpawnedObjects::AddOnServer(NetworkIdentity& identity, NetworkConnection* owner) {
  identity.net_id_ = next_id_++;
  identity.server_ = server_;
  identity.owner_ = owner;
  if (owner != nullptr) owner->ownedObjects.insert(identity.net_id_);
  objects_[identity.net_id_] = &identity;
  // Runs last, so a behaviour already finds its id, owner and table entry in place.
  ForEachBehaviour(identity, "OnStartServer", [](NetworkBehaviour& b) { b.OnStartServer(); });
}

void SpawnedObjects::ForgetOwner(const NetworkConnection& connection) {
  // Clears only the identities' side; the connection keeps its set, which is therefore not changed
  // while it is walked. Ids no longer spawned are passed over.
  for (NetId owned : connection.ownedObjects) {
    if (NetworkIdentity* identity = Find(owned)) identity->owner_ = nullptr;
  }
}

// Expects an object without another owner, as no earlier owner's set is updated here.
void SpawnedObjects::GiveOwner(NetworkIdentity& identity, NetworkConnection& owner) {
  identity.owner_ = &owner;
  owner.ownedObjects.insert(identity.netId());
}

// Raises no callbacks, which leaves the caller room to finish the object's state before StartCopy.
void SpawnedObjects::AddCopy(NetworkIdentity& identity, const SpawnMessage& spawn) {
  identity.net_id_ = spawn.netId;
  identity.template_id_ = spawn.templateId;
  identity.client_ = client_;
  identity.is_owned_ = spawn.isOwner;
  identity.is_local_player_ = spawn.isLocalPlayer;
  objects_[spawn.netId] = &identity;
}

void SpawnedObjects::StartCopy(NetworkIdentity& identity) {
  ForEachBehaviour(identity, "OnStartClient", [](NetworkBehaviour& b) { b.OnStartClient(); });
  // A second pass, so every behaviour has had OnStartClient before any gets OnStartLocalPlayer.
  if (identity.is_local_player_) {
    ForEachBehaviour(identity, "OnStartLocalPlayer",
                     [](NetworkBehaviour& b) { b.OnStartLocalPlayer(); });
  }
}

void SpawnedObjects::Remove(NetworkIdentity& identity, StopMoment moment) {
  // Erased before the callbacks, so Find no longer returns the object while they run.
  objects_.erase(identity.net_id_);
  if (NetworkConnection* owner = identity.owner_) {
    owner->ownedObjects.erase(identity.net_id_);
    // An owner may have other objects; only removing its player clears playerObject.
    if (owner->playerObject == &identity.gameObject()) owner->playerObject = nullptr;
  }
  if (moment == StopMoment::Raise && server_ != nullptr) {
    ForEachBehaviour(identity, "OnStopServer", [](NetworkBehaviour& b) { b.OnStopServer(); });
  } else if (moment == StopMoment::Raise) {
    ForEachBehaviour(identity, "OnStopClient", [](NetworkBehaviour& b) { b.OnStopClient(); });
  }
  // Cleared after the callbacks, which can still use these links. The net id stays set.
  identity.server_ = nullptr;
  identity.client_ = nullptr;
  identity.owner_ = nullptr;
}

}  // namespace zelvaro
