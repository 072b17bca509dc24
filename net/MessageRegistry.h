#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <unordered_map>

#include "net/NetworkConnection.h"
#include "net/Reader.h"
#include "net/Stream.h"

namespace zelvaro {

enum class Authentication { NotRequired, Required };

// Message types and their handlers, dispatched by the type at the head of each packet.
class MessageRegistry {
 public:
  // Reads the body itself; returns false when the body is malformed.
  using RawHandler = std::function<bool(NetworkConnection&, Reader&)>;

  enum class Outcome { Handled, Malformed, UnknownType, NotAuthenticated };
  struct Dispatched {
    Outcome outcome = Outcome::Handled;
    std::uint16_t type = 0;
    std::string detail;  // why the packet was refused
  };

  // A message record with kType and Serialize; its body must fill the packet exactly.
  template <typename Message>
  void Register(std::function<void(NetworkConnection&, Message&)> handler,
                Authentication authentication = Authentication::Required) {
    RegisterRaw(
        Message::kType,
        [handler = std::move(handler)](NetworkConnection& connection, Reader& reader) {
          Message message;
          if (!ReadMessageBody(reader, message)) return false;
          handler(connection, message);
          return true;
        },
        authentication);
  }
  // Replaces a handler already registered for the type.
  void RegisterRaw(std::uint16_t type, RawHandler handler, Authentication authentication);
  void Unregister(std::uint16_t type);
  bool Has(std::uint16_t type) const { return handlers_.contains(type); }

  // Never throws or asserts on the bytes; a refused packet ran no handler, or failed inside one.
  Dispatched Dispatch(NetworkConnection& connection, std::span<const std::uint8_t> packet) const;

 private:
  struct Entry {
    RawHandler handler;
    Authentication authentication;
  };
  std::unordered_map<std::uint16_t, Entry> handlers_;
};

}  // namespace zelvaro
