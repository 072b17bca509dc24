/*
 * Writes each byte's high four bits before its low four, so 0xa5 becomes "a5"; empty input gives
 * empty text.
 */
#include "common/base/Hex.h"

namespace zelvaro {

std::string HexLower(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t byte : bytes) {
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 0x0f]);
  }
  return text;
}

}  // namespace zelvaro
