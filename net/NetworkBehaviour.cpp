/*
 * Connects a behaviour's synchronised variables and remote functions to the server or client that
 * holds its object. Members are numbered by registration order, and those numbers serve as bits in
 * the dirty mask and as function indexes in calls. Outgoing calls look up the NetworkIdentity,
 * check that the needed role is present and pass the encoded arguments on; incoming ones run the
 * registered function by index. Without an identity the queries answer false, null or 0, and
 * outgoing calls are logged and dropped.
 */
#include "net/NetworkBehaviour.h"

#include <algorithm>
#include <cassert>

#include "common/base/Log.h"
#include "engine/GameObject.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "net/RemoteFunction.h"
#include "net/SyncVar.h"

namespace zelvaro {

namespace {

// The position in the identity's list names the behaviour in a remote call. A behaviour missing
// from the list gives the list's size, which is not a valid index.
std::size_t IndexAmong(NetworkIdentity& identity, const NetworkBehaviour* behaviour) {
  const auto& behaviours = identity.behaviours();
  return static_cast<std::size_t>(std::find(behaviours.begin(), behaviours.end(), behaviour) -
                                  behaviours.begin());
}

}  // namespace

NetworkIdentity* NetworkBehaviour::identity() const {
  return GetComponent<NetworkIdentity>();
}

// 0 stands for no object, which ResolveNetId relies on when it turns 0 into null.
NetId NetworkBehaviour::netId() const {
  const NetworkIdentity* found = identity();
  return found != nullptr ? found->netId() : 0;
}

bool NetworkBehaviour::isServer() const {
  const NetworkIdentity* found = identity();
  return found != nullptr && found->isServer();
}

bool NetworkBehaviour::isClient() const {
  const NetworkIdentity* found = identity();
  return found != nullptr && found->isClient();
}

bool NetworkBehaviour::isLocalPlayer() const {
  const NetworkIdentity* found = identity();
  return found != nullptr && found->isLocalPlayer();
}

bool NetworkBehaviour::isOwned() const {
  const NetworkIdentity* found = identity();
  return found != nullptr && found->isOwned();
}

NetworkConnection* NetworkBehaviour::connectionToClient() const {
  const NetworkIdentity* found = identity();
  return found != nullptr ? found->connectionToClient() : nullptr;
}

// The index returned is also the variable's bit in the 64-bit masks, hence the limit of
// kMaxSyncVars. Entries are never removed, so an index stays valid for the behaviour's life.
std::size_t NetworkBehaviour::RegisterSyncVar(SyncVarBase& variable) {
  assert(sync_vars_.size() < kMaxSyncVars && "too many synchronised variables in one behaviour");
  sync_vars_.push_back(&variable);
  return sync_vars_.size() - 1;
}

std::size_t NetworkBehaviour::RegisterCommand(RemoteFunctionBase& function) {
  commands_.push_back(&function);
  return commands_.size() - 1;
}

std::size_t NetworkBehaviour::RegisterRpc(RemoteFunctionBase& function) {
  rpcs_.push_back(&function);
  return rpcs_.size() - 1;
}

// Index 3 sets bit 3, mask value 8. Repeated changes before ClearDirty set the same bit, so they
// collapse into one row holding the latest value.
void NetworkBehaviour::SyncVarChanged(std::size_t index) {
  dirty_mask_ |= std::uint64_t{1} << index;
}

GameObject* NetworkBehaviour::ResolveNetId(NetId id) const {
  const NetworkIdentity* found = identity();
  if (id == 0 || found == nullptr) return nullptr;
  NetworkIdentity* target = nullptr;
  // When the identity has both a server and a client, the server's objects are searched and the
  // client's are not consulted.
  if (found->server() != nullptr) {
    target = found->server()->FindSpawned(id);
  } else if (found->client() != nullptr) {
    target = found->client()->FindSpawned(id);
  }
  return target != nullptr ? &target->gameObject() : nullptr;
}

std::uint64_t NetworkBehaviour::fullMask() const {
  // Shifting a 64-bit value by 64 is undefined, so a full set of variables is handled apart. With
  // 3 variables the result is (1 << 3) - 1 = 7, bits 0 to 2; with none it is 0.
  return sync_vars_.size() >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << sync_vars_.size()) - 1;
}

// Rows go out in registration order with neither index nor length, so the reader must be given the
// same mask to know which variable comes next.
void NetworkBehaviour::WriteRows(Writer& writer, std::uint64_t mask) const {
  for (const SyncVarBase* variable : sync_vars_) {
    if ((mask & (std::uint64_t{1} << variable->index())) != 0) variable->Write(writer);
  }
}

// Walks the variables in the same order as WriteRows. On a false return the earlier variables
// already hold new pending values, so the caller must not apply them.
bool NetworkBehaviour::ReadPendingRows(Reader& reader, std::uint64_t mask) {
  for (SyncVarBase* variable : sync_vars_) {
    if ((mask & (std::uint64_t{1} << variable->index())) == 0) continue;
    if (!variable->ReadPending(reader)) return false;
  }
  return true;
}

void NetworkBehaviour::CallCommand(std::size_t index, const Writer& arguments) {
  NetworkIdentity* found = identity();
  // at() throws std::out_of_range for an index that no registered command has.
  const RemoteFunctionBase& function = *commands_.at(index);
  if (found == nullptr || found->client() == nullptr) {
    LogWarning("[Net] " + function.name() + " on '" + name() +
               "' called where no client has the object; not sent");
    return;
  }
  // Checked here on the sending side so that a call without ownership costs no traffic.
  if (function.ownership() == Ownership::Required && !found->isOwned()) {
    LogWarning("[Net] " + function.name() + " on '" + name() +
               "' needs ownership of the object; not sent");
    return;
  }
  found->client()->SendCommand(*found, IndexAmong(*found, this), index, arguments,
                               function.channel());
}

void NetworkBehaviour::CallRpc(std::size_t index, const Writer& arguments) {
  NetworkIdentity* found = identity();
  if (found == nullptr || found->server() == nullptr) {
    LogWarning("[Net] " + rpcs_.at(index)->name() + " on '" + name() +
               "' called where no server has the object; not sent");
    return;
  }
  // The null argument means no single recipient; CallTarget passes its connection in that place
  // and is otherwise the same.
  found->server()->SendRpc(*found, IndexAmong(*found, this), index, arguments, nullptr,
                           rpcs_[index]->channel());
}

void NetworkBehaviour::CallTarget(NetworkConnection& target, std::size_t index,
                                  const Writer& arguments) {
  NetworkIdentity* found = identity();
  if (found == nullptr || found->server() == nullptr) {
    LogWarning("[Net] " + rpcs_.at(index)->name() + " on '" + name() +
               "' called where no server has the object; not sent");
    return;
  }
  found->server()->SendRpc(*found, IndexAmong(*found, this), index, arguments, &target,
                           rpcs_[index]->channel());
}

bool NetworkBehaviour::InvokeCommand(std::size_t index, Reader& arguments,
                                     NetworkConnection& sender) {
  bool well_formed = true;
  // Set just for the duration of the call, so commandSender() is meaningful inside the command's
  // own code and null again afterwards. Code that needs the sender later must keep its own record.
  command_sender_ = &sender;
  // at() checks the index before the lambda uses the unchecked []. The flag starts true and
  // changes only when Invoke returns, so false means malformed arguments and not some other
  // failure in the call.
  CallSafely(*this, commands_.at(index)->name(),
             [&] { well_formed = commands_[index]->Invoke(arguments); });
  command_sender_ = nullptr;
  return well_formed;
}

bool NetworkBehaviour::InvokeRpc(std::size_t index, Reader& arguments) {
  bool well_formed = true;
  CallSafely(*this, rpcs_.at(index)->name(),
             [&] { well_formed = rpcs_[index]->Invoke(arguments); });
  return well_formed;
}

}  // namespace zelvaro
