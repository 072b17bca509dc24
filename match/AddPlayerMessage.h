#pragma once

#include <cstdint>
#include <optional>

#include "match/Role.h"
#include "net/Protocol.h"

namespace zelvaro {

// The join request a phone sends once its connection is up: the side it wants. The body is one
// byte, the side's number; a byte that names no side makes the message malformed.
struct AddPlayerMessage {
  static constexpr std::uint16_t kType = MessageType::FirstGameMessage;
  Role preferredRole = Role::Player1;

  template <typename Stream>
  bool Serialize(Stream& stream) {
    std::uint8_t byte = static_cast<std::uint8_t>(preferredRole);
    if (!stream.U8(byte)) return false;
    std::optional<Role> role = DecodeRole(byte);
    if (!role) return false;
    preferredRole = *role;
    return true;
  }
};

}  // namespace zelvaro
