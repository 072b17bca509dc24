/*
 * Converts a saved value to a type code with text and back. Numbers go through std::to_chars and
 * std::from_chars, so the process locale cannot change the decimal point, and number text that
 * does not parse comes back as an error.
 */
#include "persistence/SerializableValue.h"

#include <charconv>
#include <cmath>

namespace zelvaro {

std::string FormatFloat(float value) {
  // Left to to_chars, these values would be spelled "nan" and "inf".
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // The shortest form of a float needs at most 15 characters, so the buffer suffices and error
  // needs no check.
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

Result<float> ParseFloat(std::string_view text) {
  if (text == "NaN") return std::nanf("");
  if (text == "Infinity") return HUGE_VALF;
  if (text == "-Infinity") return -HUGE_VALF;
  float value = 0.0f;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use and still reports success, so "1.5x" is
  // caught only by comparing end.
  if (error != std::errc() || end != text.data() + text.size()) {
    return MakeError("not a float: \"" + std::string(text) + "\"");
  }
  return value;
}

Result<std::int32_t> ParseInt(std::string_view text) {
  std::int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "2147483648" fails as out of range, "12.5" because parsing stops at the point.
  if (error != std::errc() || end != text.data() + text.size()) {
    return MakeError("not a 32-bit integer: \"" + std::string(text) + "\"");
  }
  return value;
}

SerializableValue ToSerializable(const PrefValue& value) {
  switch (value.ValueType) {
    case Type::Int: return {"i", std::to_string(value.IntVal)};
    case Type::Float: return {"f", FormatFloat(value.FloatVal)};
    // A string without a value is written as plain text, so it reads back as an ordinary string.
    case Type::String: return {"s", value.StrVal.value_or("")};
  }
  return {"s", ""};
}

Result<PrefValue> FromSerializable(std::string_view t, std::string_view v) {
  if (t == "i") {
    Result<std::int32_t> parsed = ParseInt(v);
    if (!parsed) return parsed.error();
    return PrefValue::OfInt(parsed.value());
  }
  if (t == "f") {
    Result<float> parsed = ParseFloat(v);
    if (!parsed) return parsed.error();
    return PrefValue::OfFloat(parsed.value());
  }
  return PrefValue::OfString(std::string(v));
}

}  // namespace zelvaro
