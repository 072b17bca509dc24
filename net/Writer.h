#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zelvaro {

// Appends values to a growing byte buffer in the wire encodings of docs/protocol.md. Writing
// cannot fail; the caller owns the buffer through bytes() or Take().
class Writer {
 public:
  void WriteU8(std::uint8_t value);
  // Fixed two bytes, little-endian (message type).
  void WriteU16(std::uint16_t value);
  // Fixed four bytes, little-endian (template ids).
  void WriteU32(std::uint32_t value);
  // Seven bits per byte, low group first, high bit set while more bytes follow.
  void WriteVarUint(std::uint64_t value);
  // Zigzag (0, -1, 1, -2, ... become 0, 1, 2, 3, ...) then WriteVarUint.
  void WriteVarInt(std::int64_t value);
  void WriteBool(bool value);
  // IEEE 754 single, little-endian.
  void WriteFloat(float value);
  // IEEE 754 double, little-endian.
  void WriteDouble(double value);
  // Byte length as a variable-length unsigned integer, then the UTF-8 bytes.
  void WriteString(std::string_view text);
  void WriteBytes(std::span<const std::uint8_t> bytes);

  std::span<const std::uint8_t> bytes() const { return bytes_; }
  std::size_t size() const { return bytes_.size(); }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }
  void Clear() { bytes_.clear(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace zelvaro
