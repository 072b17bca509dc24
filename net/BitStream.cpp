/*
 * Packs integers into a byte vector bit by bit, lowest bit first, and reads them back. The
 * variable-length forms are built on the plain bit calls, and the signed forms first map to
 * unsigned so that small negatives stay short. Reader and writer must make matching calls with the
 * same counts and orders, since the stream carries no type marks. A failed read is remembered and
 * makes later reads fail too.
 */
#include "net/BitStream.h"

namespace zelvaro {

namespace {

constexpr int kGroupBits = 3;
// Enough groups for 32 bits.
constexpr int kMaxGroups = (32 + kGroupBits - 1) / kGroupBits;

// Interleaves the signs: 0, -1, 1, -2 become 0, 1, 2, 3.
std::uint32_t ZigZag(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return (bits << 1) ^ (value < 0 ? 0xFFFFFFFFU : 0U);
}

std::int32_t UnZigZag(std::uint32_t zigzag) {
  return static_cast<std::int32_t>((zigzag >> 1) ^ (0U - (zigzag & 1U)));
}

}  // namespace

void BitWriter::Bits(std::uint32_t value, int count) {
  for (int bit = 0; bit < count; ++bit) {
    // Eight used bits mean the last byte is full, so a new one is added when there is a bit to
    // write.
    if (used_ == 8) {
      bytes_.push_back(0);
      used_ = 0;
    }
    if ((value >> bit) & 1U) bytes_.back() |= static_cast<std::uint8_t>(1U << used_);
    ++used_;
  }
}

// Writes three bits at a time, each followed by a bit that says whether more come. For 10 (binary
// 1010) that is 010, 1, 001, 0: eight bits. Zero still takes one group.
void BitWriter::VarBits(std::uint32_t value) {
  do {
    Bits(value & ((1U << kGroupBits) - 1), kGroupBits);
    value >>= kGroupBits;
    Bits(value != 0 ? 1 : 0, 1);
  } while (value != 0);
}

void BitWriter::SignedVarBits(std::int32_t value) { VarBits(ZigZag(value)); }

void BitWriter::GolombBits(std::uint32_t value, int order) {
  // Widened to 64 bits because the sum can pass 32. For value 5 and order 2 it is 9 (binary 1001),
  // so length is 3: one 1, a closing 0, then the low bits 001. The highest bit is implied and not
  // written.
  const std::uint64_t shifted = static_cast<std::uint64_t>(value) + (1ULL << order);
  int length = 0;  // n: the bits below the highest
  while ((shifted >> (length + 1)) != 0) ++length;
  for (int one = order; one < length; ++one) Bits(1, 1);
  Bits(0, 1);
  Bits(static_cast<std::uint32_t>(shifted), length);
}

void BitWriter::SignedGolombBits(std::int32_t value, int order) {
  GolombBits(ZigZag(value), order);
}

std::vector<std::uint8_t> BitWriter::Finish() {
  // Makes the next write start a new byte.
  used_ = 8;
  return std::move(bytes_);
}

// Keeps the first reason; later failures do not overwrite it.
bool BitReader::Fail(const char* why) {
  if (!failed_) {
    failed_ = true;
    error_ = why;
  }
  return false;
}

bool BitReader::Bits(std::uint32_t& value, int count) {
  if (failed_) return false;
  // Checked before any bit is taken, so a short read leaves both value and position unchanged.
  if (remainingBits() < static_cast<std::size_t>(count)) return Fail("read past the end");
  std::uint32_t read = 0;
  for (int bit = 0; bit < count; ++bit, ++position_) {
    if ((bytes_[position_ / 8] >> (position_ % 8)) & 1U) read |= 1U << bit;
  }
  value = read;
  return true;
}

bool BitReader::VarBits(std::uint32_t& value) {
  std::uint64_t read = 0;
  for (int group = 0; group < kMaxGroups; ++group) {
    std::uint32_t bits = 0, more = 0;
    if (!Bits(bits, kGroupBits) || !Bits(more, 1)) return false;
    read |= static_cast<std::uint64_t>(bits) << (group * kGroupBits);
    if (more == 0) {
      // Eleven groups hold 33 bits, so the last one can still carry a bit too many.
      if (read > 0xFFFFFFFFULL) return Fail("value past 32 bits");
      value = static_cast<std::uint32_t>(read);
      return true;
    }
  }
  return Fail("value past 32 bits");
}

bool BitReader::SignedVarBits(std::int32_t& value) {
  std::uint32_t zigzag = 0;
  if (!VarBits(zigzag)) return false;
  value = UnZigZag(zigzag);
  return true;
}

bool BitReader::GolombBits(std::uint32_t& value, int order) {
  int length = order;
  for (std::uint32_t more = 1;; ++length) {
    if (!Bits(more, 1)) return false;
    if (more == 0) break;
    // Stops a long run of ones before the shifts below go out of range.
    if (length == 32) return Fail("value past 32 bits");
  }
  std::uint32_t low = 0;
  if (!Bits(low, length)) return false;
  // Puts back the implied top bit and removes the offset: length 3, low 1 and order 2 give 8 + 1 -
  // 4 = 5.
  const std::uint64_t read = (1ULL << length) + low - (1ULL << order);
  if (read > 0xFFFFFFFFULL) return Fail("value past 32 bits");
  value = static_cast<std::uint32_t>(read);
  return true;
}

bool BitReader::SignedGolombBits(std::int32_t& value, int order) {
  std::uint32_t zigzag = 0;
  if (!GolombBits(zigzag, order)) return false;
  value = UnZigZag(zigzag);
  return true;
}

// True when less than a byte is left and its bits are all zero, as the writer's padding is. A
// whole unread byte or a set bit means data remains.
bool BitReader::AtPaddedEnd() const {
  if (failed_ || remainingBits() >= 8) return false;
  for (std::size_t bit = position_; bit < bytes_.size() * 8; ++bit) {
    if ((bytes_[bit / 8] >> (bit % 8)) & 1U) return false;
  }
  return true;
}

}  // namespace zelvaro
