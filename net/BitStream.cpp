#include "net/BitStream.h"

namespace zelvaro {

namespace {

constexpr int kGroupBits = 3;
// Enough groups for 32 bits.
constexpr int kMaxGroups = (32 + kGroupBits - 1) / kGroupBits;

}  // namespace

void BitWriter::Bits(std::uint32_t value, int count) {
  for (int bit = 0; bit < count; ++bit) {
    if (used_ == 8) {
      bytes_.push_back(0);
      used_ = 0;
    }
    if ((value >> bit) & 1U) bytes_.back() |= static_cast<std::uint8_t>(1U << used_);
    ++used_;
  }
}

void BitWriter::VarBits(std::uint32_t value) {
  do {
    Bits(value & ((1U << kGroupBits) - 1), kGroupBits);
    value >>= kGroupBits;
    Bits(value != 0 ? 1 : 0, 1);
  } while (value != 0);
}

void BitWriter::SignedVarBits(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  VarBits((bits << 1) ^ (value < 0 ? 0xFFFFFFFFU : 0U));
}

std::vector<std::uint8_t> BitWriter::Finish() {
  used_ = 8;
  return std::move(bytes_);
}

bool BitReader::Fail(const char* why) {
  if (!failed_) {
    failed_ = true;
    error_ = why;
  }
  return false;
}

bool BitReader::Bits(std::uint32_t& value, int count) {
  if (failed_) return false;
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
  value = static_cast<std::int32_t>((zigzag >> 1) ^ (0U - (zigzag & 1U)));
  return true;
}

bool BitReader::AtPaddedEnd() const {
  if (failed_ || remainingBits() >= 8) return false;
  for (std::size_t bit = position_; bit < bytes_.size() * 8; ++bit) {
    if ((bytes_[bit / 8] >> (bit % 8)) & 1U) return false;
  }
  return true;
}

}  // namespace zelvaro
