/*
 * Finds an object's networked behaviours once and tells the server and client holding it when it
 * is destroyed.
 */
#include "net/NetworkIdentity.h"

#include <cassert>

#include "engine/GameObject.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkClient.h"
#include "net/NetworkServer.h"

namespace zelvaro {

const std::vector<NetworkBehaviour*>& NetworkIdentity::behaviours() {
  // The first result is kept, so a behaviour added later is not in the list.
  if (!behaviours_found_) {
    behaviours_ = gameObject().GetComponents<NetworkBehaviour>();
    assert(behaviours_.size() <= kMaxBehaviours && "too many networked behaviours on one object");
    behaviours_found_ = true;
  }
  return behaviours_;
}

void NetworkIdentity::OnDestroy() {
  if (server_ != nullptr) server_->ForgetDestroyed(*this);
  if (client_ != nullptr) client_->ForgetDestroyed(*this);
}

}  // namespace zelvaro
