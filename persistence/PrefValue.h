#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zelvaro {

// Type tag of a stored value; the numbers are part of the saved-state format's vocabulary.
enum class Type { Int = 0, Float = 1, String = 2 };

// One stored value. Never changed after creation: setting a key replaces the whole value, so
// snapshots taken for a save may share values with the live store.
struct PrefValue {
  Type ValueType = Type::Int;
  std::int32_t IntVal = 0;
  float FloatVal = 0.0f;
  std::optional<std::string> StrVal;  // absent and empty are different values

  static PrefValue OfInt(std::int32_t value) { return {Type::Int, value, 0.0f, std::nullopt}; }
  static PrefValue OfFloat(float value) { return {Type::Float, 0, value, std::nullopt}; }
  static PrefValue OfString(std::optional<std::string> value) {
    return {Type::String, 0, 0.0f, std::move(value)};
  }
};

}  // namespace zelvaro
