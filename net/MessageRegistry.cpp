/*
 * Maps each 16-bit message type to one handler and runs it on the bytes that follow the type in a
 * packet. Dispatch turns a refusal into an outcome and a detail text; closing the connection or
 * logging is left to its caller.
 */
#include "net/MessageRegistry.h"

namespace zelvaro {

void MessageRegistry::RegisterRaw(std::uint16_t type, RawHandler handler,
                                  Authentication authentication) {
  handlers_[type] = Entry{std::move(handler), authentication};
}

void MessageRegistry::Unregister(std::uint16_t type) {
  handlers_.erase(type);
}

MessageRegistry::Dispatched MessageRegistry::Dispatch(NetworkConnection& connection,
                                                      std::span<const std::uint8_t> packet) const {
  Dispatched result;
  Reader reader(packet);
  if (!reader.ReadU16(result.type)) {
    result.outcome = Outcome::Malformed;
    result.detail = "packet shorter than its type";
    return result;
  }
  const auto found = handlers_.find(result.type);
  if (found == handlers_.end()) {
    result.outcome = Outcome::UnknownType;
    result.detail = "unknown message type " + std::to_string(result.type);
    return result;
  }
  // Checked before the handler runs, so an unauthenticated connection never gets its body parsed
  // for such a type.
  if (found->second.authentication == Authentication::Required && !connection.isAuthenticated) {
    result.outcome = Outcome::NotAuthenticated;
    result.detail = "message type " + std::to_string(result.type) + " before authentication";
    return result;
  }
  // A handler may return true after a read has failed, so the reader is asked as well; its error
  // is the more exact detail.
  if (!found->second.handler(connection, reader) || reader.failed()) {
    result.outcome = Outcome::Malformed;
    result.detail = "message type " + std::to_string(result.type) + ": " +
                    (reader.failed() ? reader.error() : "rejected by its handler");
  }
  return result;
}

}  // namespace zelvaro
