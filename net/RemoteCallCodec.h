#pragma once

// Both directions of a remote call share one layout (RemoteCallMessage, then the arguments,
// docs/protocol.md): a command from a client to the server, a call (ClientRpc, TargetRpc) from
// the server to clients. They differ in the message type, the behaviour's table of functions
// and the words of logs and failures, which this codec keeps in one place.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "net/Protocol.h"
#include "net/Reader.h"

namespace zelvaro {

class NetworkBehaviour;
class NetworkIdentity;
class SpawnedObjects;

enum class RemoteCallDirection {
  Command,  // client → server; functions from NetworkBehaviour::commands()
  Rpc,      // server → clients; functions from NetworkBehaviour::rpcs()
};

// The function a received remote call names.
struct RemoteCallTarget {
  // Null when the object is not spawned on this side (destroyed meanwhile, or not yet known to
  // this client): the call was read through and is ignored.
  NetworkIdentity* identity = nullptr;
  NetworkBehaviour* behaviour = nullptr;
  std::size_t function = 0;  // index in the behaviour's table of the direction
};

// A whole packet: the direction's message type, the header (net id, behaviour index among the
// object's networked behaviours, function index), then the encoded arguments.
std::vector<std::uint8_t> EncodeRemoteCall(RemoteCallDirection direction, NetId netId,
                                           std::size_t behaviour, std::size_t function,
                                           std::span<const std::uint8_t> arguments);

// Reads the header of a call (the reader is past the type) and finds its function among the
// objects, leaving the reader at the arguments. False, with the reader failed, when the header
// is malformed or names a behaviour or function the object does not have, or, for a command,
// a net id the server never gave out: the caller drops the connection. Who may call is the
// caller's to judge.
bool DecodeRemoteCall(RemoteCallDirection direction, Reader& reader, const SpawnedObjects& objects,
                      RemoteCallTarget& target);

}  // namespace zelvaro
