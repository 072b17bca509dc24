/*
 * Builds an identifier from 16 secure random bytes, of which six bits are then fixed.
 */
#include "common/base/Uuid.h"

#include "common/base/Hex.h"
#include "common/base/SecureRandom.h"

namespace zelvaro {

Result<std::string> NewUuid() {
  Result<std::vector<std::uint8_t>> bytes = SecureRandomBytes(16);
  if (!bytes) return bytes.error();
  std::vector<std::uint8_t>& value = bytes.value();
  // Only the high half changes: 0xAB becomes 0x4B.
  value[6] = static_cast<std::uint8_t>((value[6] & 0x0f) | 0x40);  // version 4
  value[8] = static_cast<std::uint8_t>((value[8] & 0x3f) | 0x80);  // RFC 4122 variant
  return HexLower(value);
}

}  // namespace zelvaro
