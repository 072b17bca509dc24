/*
 * Builds remote call packets and resolves received headers to a live object, behaviour and
 * function index. Both paths take their differences from a DirectionRules row, so commands and
 * rpcs share the code. Decoding goes from header to object to behaviour to function, checking each
 * index before it is used, and leaves the arguments unread.
 */
#include "net/RemoteCallCodec.h"

#include <string>

#include "common/base/Log.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkIdentity.h"
#include "net/SpawnedObjects.h"
#include "net/Stream.h"
#include "net/Writer.h"

namespace zelvaro {

namespace {

struct DirectionRules {
  std::uint16_t type;
  // A pointer to member, so the function table can be picked per direction and read from whichever
  // behaviour the call names.
  const std::vector<RemoteFunctionBase*>& (NetworkBehaviour::*functions)() const;
  // The failure for a net id never given out; null where such ids are ignored like gone ones (a
  // server may call on a connection that has not received the object yet).
  const char* neverIssued;
  const char* ignoredPrefix;  // of the debug line for a call on an object not here
  const char* missingBehaviour;
  const char* missingFunction;
};

constexpr DirectionRules kCommandRules{
    .type = MessageType::Command,
    .functions = &NetworkBehaviour::commands,
    .neverIssued = "command for an unknown net id",
    .ignoredPrefix = "[Net] command for destroyed object ",
    .missingBehaviour = "command for a behaviour the object does not have",
    .missingFunction = "unknown command",
};

constexpr DirectionRules kRpcRules{
    .type = MessageType::Rpc,
    .functions = &NetworkBehaviour::rpcs,
    .neverIssued = nullptr,
    .ignoredPrefix = "[Net] call on unknown object ",
    .missingBehaviour = "call for a behaviour the object does not have",
    .missingFunction = "unknown call",
};

const DirectionRules& RulesOf(RemoteCallDirection direction) {
  return direction == RemoteCallDirection::Command ? kCommandRules : kRpcRules;
}

}  // namespace

// The arguments must be encoded already. They go in without a length, so the receiver takes
// everything after the header as arguments.
std::vector<std::uint8_t> EncodeRemoteCall(RemoteCallDirection direction, NetId netId,
                                           std::size_t behaviour, std::size_t function,
                                           std::span<const std::uint8_t> arguments) {
  RemoteCallMessage call{.netId = netId,
                         .behaviourIndex = static_cast<std::uint32_t>(behaviour),
                         .functionIndex = static_cast<std::uint32_t>(function)};
  Writer writer;
  writer.WriteU16(RulesOf(direction).type);
  WriteMessageBody(writer, call);
  writer.WriteBytes(arguments);
  return writer.Take();
}

bool DecodeRemoteCall(RemoteCallDirection direction, Reader& reader, const SpawnedObjects& objects,
                      RemoteCallTarget& target) {
  const DirectionRules& rules = RulesOf(direction);
  RemoteCallMessage call;
  ReadStream stream(reader);
  if (!call.Serialize(stream)) return false;
  // Clears what an earlier call left, so that an ignored call is seen as a null identity. A
  // malformed header returns before this and leaves target as it was.
  target = {};
  NetworkIdentity* identity = objects.Find(call.netId);
  if (identity == nullptr) {
    // A command may cross with the destruction of its object, so an id that was once issued is
    // only ignored; one never issued fails the reader.
    if (rules.neverIssued != nullptr && !objects.HasIssued(call.netId)) {
      return reader.Fail(rules.neverIssued);
    }
    LogDebug(rules.ignoredPrefix + std::to_string(call.netId) + " ignored");
    // Consumes the arguments, so the ignored packet counts as fully read.
    reader.ReadRest();
    return true;
  }
  const auto& behaviours = identity->behaviours();
  if (call.behaviourIndex >= behaviours.size()) return reader.Fail(rules.missingBehaviour);
  NetworkBehaviour& behaviour = *behaviours[call.behaviourIndex];
  // Calls commands() or rpcs() on the behaviour, as the row says; an index equal to the size is
  // refused too.
  if (call.functionIndex >= (behaviour.*rules.functions)().size()) {
    return reader.Fail(rules.missingFunction);
  }
  target = {.identity = identity, .behaviour = &behaviour, .function = call.functionIndex};
  return true;
}

}  // namespace zelvaro
