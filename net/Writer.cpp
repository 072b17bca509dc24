/*
 * Builds multi-byte integers by shifting, low byte first, so the output does not depend on the
 * machine's byte order; floats and doubles go through their bit patterns.
 */
#include "net/Writer.h"

#include <bit>

namespace zelvaro {

void Writer::WriteU8(std::uint8_t value) {
  bytes_.push_back(value);
}

void Writer::WriteU16(std::uint16_t value) {
  bytes_.push_back(static_cast<std::uint8_t>(value));
  bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Writer::WriteU32(std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

void Writer::WriteVarUint(std::uint64_t value) {
  while (value >= 0x80) {
    // 300 becomes 0xAC 0x02: its low seven bits 0x2C with the high bit set, then 2.
    bytes_.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  bytes_.push_back(static_cast<std::uint8_t>(value));
}

void Writer::WriteVarInt(std::int64_t value) {
  const auto bits = static_cast<std::uint64_t>(value);
  // For -3 the unsigned shift gives ~5, and the xor with all ones turns that into 5.
  WriteVarUint((bits << 1) ^ (value < 0 ? ~std::uint64_t{0} : 0));
}

void Writer::WriteBool(bool value) {
  bytes_.push_back(value ? 1 : 0);
}

void Writer::WriteFloat(float value) {
  WriteU32(std::bit_cast<std::uint32_t>(value));
}

void Writer::WriteDouble(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  WriteU32(static_cast<std::uint32_t>(bits));
  WriteU32(static_cast<std::uint32_t>(bits >> 32));
}

void Writer::WriteString(std::string_view text) {
  WriteVarUint(text.size());
  bytes_.insert(bytes_.end(), text.begin(), text.end());
}

// Unlike WriteString, no length goes out, so the reader must know the count.
void Writer::WriteBytes(std::span<const std::uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

}  // namespace zelvaro
