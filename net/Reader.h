#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace zelvaro {

// Reads the encodings Writer produces from bytes that may come from an attacker. Every read is
// range-checked; the first bad read marks the reader failed, returns false and leaves the output
// untouched, and every later read fails too, so a packet fails as a whole. Reading never asserts.
// The reader borrows the bytes; they must outlive it.
class Reader {
 public:
  // Longest string a packet may carry, in bytes.
  static constexpr std::size_t kMaxStringBytes = 4096;

  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool ReadU8(std::uint8_t& value);
  bool ReadU16(std::uint16_t& value);
  bool ReadU32(std::uint32_t& value);
  // Rejects encodings longer than ten bytes and values past 64 bits.
  bool ReadVarUint(std::uint64_t& value);
  bool ReadVarUint(std::uint32_t& value);
  bool ReadVarInt(std::int64_t& value);
  bool ReadVarInt(std::int32_t& value);
  // Only 0 and 1 are bools.
  bool ReadBool(bool& value);
  bool ReadFloat(float& value);
  bool ReadDouble(double& value);
  // Rejects lengths past the end or past kMaxStringBytes, and bytes that are not UTF-8.
  bool ReadString(std::string& text);
  // The unread rest, which the reader then counts as consumed.
  std::span<const std::uint8_t> ReadRest();

  bool failed() const { return failed_; }
  // Why the first failing read failed; empty while the reader is fine.
  const char* error() const { return error_; }
  std::size_t remaining() const { return bytes_.size() - position_; }
  bool AtEnd() const { return !failed_ && remaining() == 0; }
  // Marks the reader failed from outside (a value in range for the encoding but not for its use).
  bool Fail(const char* why);

 private:
  bool Take(std::size_t count, const std::uint8_t*& start);

  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
  bool failed_ = false;
  const char* error_ = "";
};

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
bool IsValidUtf8(std::span<const std::uint8_t> bytes);

}  // namespace zelvaro
