#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Behaviour.h"
#include "net/Protocol.h"
#include "net/Reader.h"
#include "net/Writer.h"

namespace zelvaro {

class GameObject;
class NetworkConnection;
class NetworkIdentity;
class RemoteFunctionBase;
class SyncVarBase;

// Whether a command is accepted only from the connection that owns the object.
enum class Ownership { Required, NotRequired };

// A behaviour of a networked object (one with a NetworkIdentity). Its synchronised variables
// (SyncVar.h) and remote functions (RemoteFunction.h) are members that register themselves in
// declaration order; that order numbers them on the wire, so server and client must declare the
// same members in the same order (they compile the same class).
class NetworkBehaviour : public Behaviour {
 public:
  static constexpr std::size_t kMaxSyncVars = 64;

  NetworkIdentity* identity() const;
  NetId netId() const;
  bool isServer() const;
  bool isClient() const;
  // This client plays the object (the server made it the connection's player object).
  bool isLocalPlayer() const;
  // This client owns the object: its commands that require ownership are sent.
  bool isOwned() const;
  // Server side: the connection that owns the object, or null.
  NetworkConnection* connectionToClient() const;
  // Server side, while a command runs: the connection that sent it; null otherwise.
  NetworkConnection* commandSender() const { return command_sender_; }

  // Moments of the networked life, after the object's state is in place.
  virtual void OnStartServer() {}
  virtual void OnStopServer() {}
  virtual void OnStartClient() {}
  virtual void OnStopClient() {}
  virtual void OnStartLocalPlayer() {}

  // Used by the layer's members and replication, not by game code.
  std::size_t RegisterSyncVar(SyncVarBase& variable);
  std::size_t RegisterCommand(RemoteFunctionBase& function);
  std::size_t RegisterRpc(RemoteFunctionBase& function);
  // A synchronised variable changed on this instance; the server sends it with the next update.
  void SyncVarChanged(std::size_t index);
  // The spawned object with that net id on this instance's side, or null.
  GameObject* ResolveNetId(NetId id) const;

  const std::vector<SyncVarBase*>& syncVars() const { return sync_vars_; }
  std::uint64_t dirtyMask() const { return dirty_mask_; }
  void ClearDirty() { dirty_mask_ = 0; }
  std::uint64_t fullMask() const;
  void WriteRows(Writer& writer, std::uint64_t mask) const;
  // Reads the rows of the mask into the variables' pending values; nothing is applied yet.
  bool ReadPendingRows(Reader& reader, std::uint64_t mask);

  void CallCommand(std::size_t index, const Writer& arguments);
  void CallRpc(std::size_t index, const Writer& arguments);
  void CallTarget(NetworkConnection& target, std::size_t index, const Writer& arguments);
  // Runs a received command; false when the arguments are malformed.
  bool InvokeCommand(std::size_t index, Reader& arguments, NetworkConnection& sender);
  bool InvokeRpc(std::size_t index, Reader& arguments);
  const std::vector<RemoteFunctionBase*>& commands() const { return commands_; }
  const std::vector<RemoteFunctionBase*>& rpcs() const { return rpcs_; }

 private:
  std::vector<SyncVarBase*> sync_vars_;
  std::vector<RemoteFunctionBase*> commands_;
  std::vector<RemoteFunctionBase*> rpcs_;
  std::uint64_t dirty_mask_ = 0;
  NetworkConnection* command_sender_ = nullptr;
};

}  // namespace zelvaro
