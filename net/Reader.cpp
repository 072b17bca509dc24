/*
 * Decodes little-endian fixed-width numbers, variable-length integers and length-prefixed strings
 * from a borrowed span. The typed reads build on one another and reach the bytes through Take,
 * which checks the range and moves position_. Range and format checks run on local values before
 * the output is assigned, while the bytes of a rejected value stay consumed. Fail latches the
 * first error, and Take then refuses further reads.
 */
#include "net/Reader.h"

#include <bit>
#include <limits>

namespace zelvaro {

// Keeps the first reason, since later failures follow from it, and returns false so that callers
// can write "return Fail(...)". Only the pointer is stored, so the text must outlive its use
// through error().
bool Reader::Fail(const char* why) {
  if (!failed_) {
    failed_ = true;
    error_ = why;
  }
  return false;
}

bool Reader::Take(std::size_t count, const std::uint8_t*& start) {
  if (failed_) return false;
  // Compares with what is left instead of computing position_ + count, which could wrap for a huge
  // count.
  if (remaining() < count) return Fail("read past the end");
  start = bytes_.data() + position_;
  position_ += count;
  return true;
}

bool Reader::ReadU8(std::uint8_t& value) {
  const std::uint8_t* start = nullptr;
  if (!Take(1, start)) return false;
  value = start[0];
  return true;
}

bool Reader::ReadU16(std::uint16_t& value) {
  const std::uint8_t* start = nullptr;
  if (!Take(2, start)) return false;
  // Low byte first: bytes 34 12 give 0x1234.
  value = static_cast<std::uint16_t>(start[0] | (start[1] << 8));
  return true;
}

bool Reader::ReadU32(std::uint32_t& value) {
  const std::uint8_t* start = nullptr;
  if (!Take(4, start)) return false;
  value = 0;
  // Runs from the last byte down because the first one is the lowest: 78 56 34 12 gives
  // 0x12345678.
  for (int index = 3; index >= 0; --index) value = (value << 8) | start[index];
  return true;
}

// Each byte carries seven bits, lowest group first, and its high bit says that another follows: AC
// 02 gives 0x2C + (2 << 7) = 300.
bool Reader::ReadVarUint(std::uint64_t& value) {
  std::uint64_t result = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    std::uint8_t byte = 0;
    if (!ReadU8(byte)) return false;
    const std::uint64_t group = byte & 0x7F;
    // The tenth byte lands at shift 63, where one bit of room is left; a larger group would
    // silently lose its upper bits.
    if (shift == 63 && group > 1) return Fail("variable-length integer past 64 bits");
    result |= group << shift;
    if ((byte & 0x80) == 0) {
      value = result;
      return true;
    }
  }
  return Fail("variable-length integer longer than ten bytes");
}

bool Reader::ReadVarUint(std::uint32_t& value) {
  std::uint64_t wide = 0;
  // The 64-bit argument selects the other overload, so this is not recursion.
  if (!ReadVarUint(wide)) return false;
  if (wide > std::numeric_limits<std::uint32_t>::max()) return Fail("unsigned value past 32 bits");
  value = static_cast<std::uint32_t>(wide);
  return true;
}

bool Reader::ReadVarInt(std::int64_t& value) {
  std::uint64_t zigzag = 0;
  if (!ReadVarUint(zigzag)) return false;
  // The low bit is the sign, and ~bit + 1 turns it into a mask of all zeros or all ones: 4 gives
  // 2, 3 gives 1 ^ ~0 = -2.
  value = static_cast<std::int64_t>((zigzag >> 1) ^ (~(zigzag & 1) + 1));
  return true;
}

bool Reader::ReadVarInt(std::int32_t& value) {
  std::int64_t wide = 0;
  if (!ReadVarInt(wide)) return false;
  if (wide < std::numeric_limits<std::int32_t>::min() ||
      wide > std::numeric_limits<std::int32_t>::max()) {
    return Fail("signed value past 32 bits");
  }
  value = static_cast<std::int32_t>(wide);
  return true;
}

bool Reader::ReadBool(bool& value) {
  std::uint8_t byte = 0;
  if (!ReadU8(byte)) return false;
  if (byte > 1) return Fail("bool that is neither 0 nor 1");
  value = byte == 1;
  return true;
}

bool Reader::ReadFloat(float& value) {
  std::uint32_t bits = 0;
  if (!ReadU32(bits)) return false;
  value = std::bit_cast<float>(bits);
  return true;
}

bool Reader::ReadDouble(double& value) {
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  // The low half comes first, and || keeps the two reads in that order.
  if (!ReadU32(low) || !ReadU32(high)) return false;
  value = std::bit_cast<double>((static_cast<std::uint64_t>(high) << 32) | low);
  return true;
}

bool Reader::ReadString(std::string& text) {
  std::uint64_t length = 0;
  if (!ReadVarUint(length)) return false;
  // Checked at 64 bits, before the casts to size_t below could cut a huge length down to a small
  // one.
  if (length > kMaxStringBytes) return Fail("string longer than the limit");
  if (length > remaining()) return Fail("string length past the end");
  const std::uint8_t* start = nullptr;
  if (!Take(static_cast<std::size_t>(length), start)) return false;
  const std::span<const std::uint8_t> bytes(start, static_cast<std::size_t>(length));
  if (!IsValidUtf8(bytes)) return Fail("string that is not UTF-8");
  text.assign(bytes.begin(), bytes.end());
  return true;
}

// The result is a view into the borrowed bytes, not a copy; it is empty when the reader has
// failed.
std::span<const std::uint8_t> Reader::ReadRest() {
  if (failed_) return {};
  const auto rest = bytes_.subspan(position_);
  position_ = bytes_.size();
  return rest;
}

namespace {

// Length of the sequence a lead byte starts, and the smallest code point it may encode.
bool DecodeLead(std::uint8_t lead, std::size_t& length, std::uint32_t& code, std::uint32_t& least) {
  if (lead < 0x80) {
    length = 1, code = lead, least = 0;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, least = 0x10000;
  } else {
    // 80 to BF only continue a sequence, and F8 to FF start none.
    return false;
  }
  return true;
}

}  // namespace

bool IsValidUtf8(std::span<const std::uint8_t> bytes) {
  std::size_t index = 0;
  while (index < bytes.size()) {
    std::size_t length = 0;
    std::uint32_t code = 0;
    std::uint32_t least = 0;
    if (!DecodeLead(bytes[index], length, code, least)) return false;
    // Keeps the loop below from reading past the end when the text stops inside a sequence.
    if (bytes.size() - index < length) return false;
    for (std::size_t next = 1; next < length; ++next) {
      const std::uint8_t byte = bytes[index + next];
      if ((byte & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
      code = (code << 6) | (byte & 0x3F);
    }
    // The check on least catches overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes
    // must reach.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    index += length;
  }
  return true;
}

}  // namespace zelvaro
