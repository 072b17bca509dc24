#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zelvaro {

// Packs values bit by bit, low bit first, into bytes (transform snapshots, where most values
// are a few bits). Finish pads the last byte with zero bits.
class BitWriter {
 public:
  // The low `count` bits of value (count at most 32).
  void Bits(std::uint32_t value, int count);
  // Three bits per group, low group first, each followed by a bit that says whether more follow.
  void VarBits(std::uint32_t value);
  // Zigzag (0, -1, 1, -2 become 0, 1, 2, 3), then VarBits.
  void SignedVarBits(std::int32_t value);
  // Exponential-Golomb of order k (0..8): value + 2^k has n + 1 bits; n - k one bits, a zero
  // bit, then its low n bits. Small values take few bits, and a larger k suits larger values.
  void GolombBits(std::uint32_t value, int order);
  // Zigzag, then GolombBits.
  void SignedGolombBits(std::int32_t value, int order);
  std::vector<std::uint8_t> Finish();

 private:
  std::vector<std::uint8_t> bytes_;
  int used_ = 8;  // bits taken in the last byte
};

// Reads what BitWriter packed from bytes that may come from an attacker. Every read is
// range-checked; the first bad read fails the reader and every later one (the caller turns that
// into a rejected packet). The bytes must outlive the reader.
class BitReader {
 public:
  explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool Bits(std::uint32_t& value, int count);
  // Rejects values past 32 bits.
  bool VarBits(std::uint32_t& value);
  bool SignedVarBits(std::int32_t& value);
  // Rejects values past 32 bits.
  bool GolombBits(std::uint32_t& value, int order);
  bool SignedGolombBits(std::int32_t& value, int order);
  // True when only the zero padding of the last byte is left.
  bool AtPaddedEnd() const;
  std::size_t remainingBits() const { return bytes_.size() * 8 - position_; }
  bool failed() const { return failed_; }
  const char* error() const { return error_; }
  bool Fail(const char* why);

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;  // in bits
  bool failed_ = false;
  const char* error_ = "";
};

}  // namespace zelvaro
