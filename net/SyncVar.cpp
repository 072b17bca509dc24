/*
 * Reduces an assigned object to the net id the variable keeps.
 */
#include "net/SyncVar.h"

#include "net/NetworkIdentity.h"

namespace zelvaro {

SyncVar<GameObject*>& SyncVar<GameObject*>::operator=(GameObject* object) {
  const NetworkIdentity* identity =
      object != nullptr ? object->GetComponent<NetworkIdentity>() : nullptr;
  const NetId id = identity != nullptr ? identity->netId() : 0;
  // Null after an object without an identity gives 0 again: no update.
  if (id != net_id_) {
    net_id_ = id;
    owner_->SyncVarChanged(index_);
  }
  return *this;
}

}  // namespace zelvaro
