/*
 * Pairs a Write with a Read for each supported type, picked at compile time by specialising
 * NetCodec. No type tag is written, so both ends must use the same T at the same place in the
 * packet. Read returns false when the bytes do not give a valid value, and the caller should then
 * discard the value.
 */
#pragma once

// How one value of a synchronised variable or of a command or call argument goes on the wire.
// int, int64 and enums: zigzag variable length; unsigned: variable length; float, double: IEEE
// little-endian; bool: one byte; strings: length-prefixed UTF-8; vectors: their floats in order.

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "common/base/Vector.h"
#include "net/Reader.h"
#include "net/Writer.h"

namespace zelvaro {

// Declared but not defined, so using a type with no codec fails to compile. The Enable parameter
// is there for the enumeration specialisation below, which std::enable_if_t removes for types that
// are not enumerations.
template <typename T, typename Enable = void>
struct NetCodec;

template <>
struct NetCodec<std::int32_t> {
  // Zigzag numbers 0, -1, 1, -2 as 0, 1, 2, 3, so small negative values stay as short as small
  // positive ones.
  static void Write(Writer& writer, std::int32_t value) { writer.WriteVarInt(value); }
  static bool Read(Reader& reader, std::int32_t& value) { return reader.ReadVarInt(value); }
};

template <>
struct NetCodec<std::int64_t> {
  static void Write(Writer& writer, std::int64_t value) { writer.WriteVarInt(value); }
  static bool Read(Reader& reader, std::int64_t& value) { return reader.ReadVarInt(value); }
};

template <>
struct NetCodec<std::uint32_t> {
  static void Write(Writer& writer, std::uint32_t value) { writer.WriteVarUint(value); }
  static bool Read(Reader& reader, std::uint32_t& value) { return reader.ReadVarUint(value); }
};

template <>
struct NetCodec<std::uint64_t> {
  static void Write(Writer& writer, std::uint64_t value) { writer.WriteVarUint(value); }
  static bool Read(Reader& reader, std::uint64_t& value) { return reader.ReadVarUint(value); }
};

template <>
struct NetCodec<bool> {
  static void Write(Writer& writer, bool value) { writer.WriteBool(value); }
  static bool Read(Reader& reader, bool& value) { return reader.ReadBool(value); }
};

template <>
struct NetCodec<float> {
  static void Write(Writer& writer, float value) { writer.WriteFloat(value); }
  static bool Read(Reader& reader, float& value) { return reader.ReadFloat(value); }
};

template <>
struct NetCodec<double> {
  static void Write(Writer& writer, double value) { writer.WriteDouble(value); }
  static bool Read(Reader& reader, double& value) { return reader.ReadDouble(value); }
};

template <>
struct NetCodec<std::string> {
  static void Write(Writer& writer, const std::string& value) { writer.WriteString(value); }
  static bool Read(Reader& reader, std::string& value) { return reader.ReadString(value); }
};

template <>
struct NetCodec<Vector2> {
  static void Write(Writer& writer, Vector2 value) {
    writer.WriteFloat(value.x);
    writer.WriteFloat(value.y);
  }
  static bool Read(Reader& reader, Vector2& value) {
    // The && keeps the reads in the order Write used and stops at the first failure. If y fails, x
    // may already have been replaced, so the vector is usable only after true.
    return reader.ReadFloat(value.x) && reader.ReadFloat(value.y);
  }
};

template <>
struct NetCodec<Vector3> {
  static void Write(Writer& writer, Vector3 value) {
    writer.WriteFloat(value.x);
    writer.WriteFloat(value.y);
    writer.WriteFloat(value.z);
  }
  static bool Read(Reader& reader, Vector3& value) {
    return reader.ReadFloat(value.x) && reader.ReadFloat(value.y) && reader.ReadFloat(value.z);
  }
};

// Enumerations travel as their underlying integer; any value of that integer is accepted, so a
// receiver that switches on one must handle values outside the named ones.
template <typename T>
struct NetCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  using Underlying = std::underlying_type_t<T>;
  static void Write(Writer& writer, T value) {
    // The sign of the underlying type picks the encoding, and Read makes the same test. Changing
    // an enumeration's underlying type from unsigned to signed therefore changes its bytes on the
    // wire.
    if constexpr (std::is_signed_v<Underlying>) {
      writer.WriteVarInt(static_cast<std::int64_t>(value));
    } else {
      writer.WriteVarUint(static_cast<std::uint64_t>(value));
    }
  }
  static bool Read(Reader& reader, T& value) {
    if constexpr (std::is_signed_v<Underlying>) {
      std::int64_t wide = 0;
      if (!reader.ReadVarInt(wide)) return false;
      // The value is read at 64 bits and checked before narrowing. For an int8_t enumeration, 200
      // is above 127 and is refused; a bare cast would turn it into -56.
      if (wide < std::numeric_limits<Underlying>::min() ||
          wide > std::numeric_limits<Underlying>::max()) {
        return reader.Fail("enumeration value out of range");
      }
      value = static_cast<T>(wide);
    } else {
      std::uint64_t wide = 0;
      if (!reader.ReadVarUint(wide)) return false;
      // No lower bound is needed for an unsigned value. For a uint8_t enumeration, 300 is above
      // 255 and is refused instead of wrapping to 44.
      if (wide > std::numeric_limits<Underlying>::max()) {
        return reader.Fail("enumeration value out of range");
      }
      value = static_cast<T>(wide);
    }
    return true;
  }
};

}  // namespace zelvaro
