#pragma once

// The JSON object mapper for plain records.
//
// A record declares its members once, either with the shorthand
//
//   struct MatchAnswer {
//     std::string status;
//     int port = 0;
//     std::vector<Player> players;
//     ZELVARO_JSON_FIELDS(status, port, players)
//   };
//
// or, when a key is not a C++ name, with the function the shorthand stands for:
//
//   template <typename Self, typename Visit>
//   static void Fields(Self& self, Visit& visit) { visit("class", self.class_name); }
//
// ToJson writes the members in that order. FromJson reads them by name:
// - a missing member, or one that is null, keeps the value of a default-constructed record (the
//   empty value, unless the record gives the member an initializer);
// - members the record does not declare are ignored;
// - a member of the wrong type fails the whole read with an error naming it
//   ("json: member 'players[1].cups': expected an integer, got string"). There is no conversion
//   between strings, numbers and booleans; the only number conversions are an integer into a
//   floating member, and a float with no fractional part, in range, into an integer member.
//
// Member types: bool, integers, float, double, std::string, std::vector of any of these,
// nested records, and Json itself (kept as it came, for irregular parts).

#include <charconv>
#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/base/Json.h"
#include "common/base/JsonDocument.h"
#include "common/base/JsonFields.h"
#include "common/base/Result.h"

namespace zelvaro {
namespace json_detail {

struct FieldProbe {
  template <typename Member>
  void operator()(std::string_view, Member&) {}
};

}  // namespace json_detail

template <typename T>
concept JsonRecord = requires(T& record, const T& constant, json_detail::FieldProbe& probe) {
  T::Fields(record, probe);
  T::Fields(constant, probe);
};

namespace json_detail {

template <typename T>
struct IsVector : std::false_type {};
template <typename Element, typename Allocator>
struct IsVector<std::vector<Element, Allocator>> : std::true_type {};

template <typename T>
concept Integer = std::integral<T> && !std::same_as<T, bool>;

// Where a read went wrong (innermost member first, completed on the way out) and what was wrong.
struct ReadFailure {
  std::string path;
  std::string what;
};
using ReadOutcome = std::optional<ReadFailure>;

inline ReadOutcome Mismatch(std::string_view expected, const Json& json) {
  return ReadFailure{"", "expected " + std::string(expected) + ", got " + json.type_name()};
}

// A float's shortest decimal form, so 0.1f is written as 0.1 and not 0.10000000149011612.
inline Json FloatValue(float value) {
  if (!std::isfinite(value)) return Json(value);
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  double widened = value;
  std::from_chars(text, written.ptr, widened);
  return Json(widened);
}

template <typename T>
Json Write(const T& value);

struct FieldWriter {
  Json& object;
  template <typename Member>
  void operator()(std::string_view name, const Member& member) {
    object[std::string(name)] = Write(member);
  }
};

template <typename T>
Json Write(const T& value) {
  if constexpr (JsonRecord<T>) {
    Json object = Json::object();
    FieldWriter writer{object};
    T::Fields(value, writer);
    return object;
  } else if constexpr (IsVector<T>::value) {
    Json array = Json::array();
    for (const auto& element : value) array.push_back(Write(element));
    return array;
  } else if constexpr (std::same_as<T, float>) {
    return FloatValue(value);
  } else {
    static_assert(std::same_as<T, Json> || std::same_as<T, bool> || Integer<T> ||
                      std::floating_point<T> || std::same_as<T, std::string>,
                  "this member type has no JSON mapping");
    return Json(value);
  }
}

// Appends what DumpJson(Write(value)) would give, without building the document: strings of
// printable ASCII, integers and booleans directly, anything else (escapes, other bytes, floating
// numbers, Json members) through DumpJson, so the bytes stay the same.
template <typename T>
void AppendText(const T& value, std::string& out);

inline void AppendString(std::string_view text, std::string& out) {
  for (char c : text) {
    if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') {
      out += DumpJson(Json(std::string(text)));
      return;
    }
  }
  out += '"';
  out += text;
  out += '"';
}

// A float member as DumpJson writes the double FloatValue makes of it. A whole number up to
// 2^24, where every whole number is a float and its shortest decimal form is itself, is written
// directly, as DumpJson writes it ("3600.0", "-0.0"); others go through FloatValue and DumpJson.
inline void AppendFloat(float value, std::string& out) {
  const double widened = value;
  if (widened == std::trunc(widened) && std::fabs(widened) <= 0x1p24) {
    char digits[24];
    const auto written =
        std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(widened));
    if (std::signbit(widened) && widened == 0) out += '-';
    out.append(digits, written.ptr);
    out += ".0";
    return;
  }
  out += DumpJson(FloatValue(value));
}

struct FieldTextWriter {
  std::string& out;
  bool first = true;
  template <typename Member>
  void operator()(std::string_view name, const Member& member) {
    if (!first) out += ',';
    first = false;
    AppendString(name, out);
    out += ':';
    AppendText(member, out);
  }
};

template <typename T>
void AppendText(const T& value, std::string& out) {
  if constexpr (JsonRecord<T>) {
    out += '{';
    FieldTextWriter writer{out};
    T::Fields(value, writer);
    out += '}';
  } else if constexpr (IsVector<T>::value) {
    out += '[';
    bool first = true;
    for (const auto& element : value) {
      if (!first) out += ',';
      first = false;
      AppendText(element, out);
    }
    out += ']';
  } else if constexpr (std::same_as<T, std::string>) {
    AppendString(value, out);
  } else if constexpr (std::same_as<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (Integer<T>) {
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, written.ptr);
  } else if constexpr (std::same_as<T, float>) {
    AppendFloat(value, out);
  } else {
    out += DumpJson(Write(value));
  }
}

template <Integer T>
ReadOutcome ReadInteger(const Json& json, T& value) {
  if (json.is_number_unsigned()) {
    const auto number = json.get<std::uint64_t>();
    if (!std::in_range<T>(number)) return ReadFailure{"", "integer out of range"};
    value = static_cast<T>(number);
  } else if (json.is_number_integer()) {
    const auto number = json.get<std::int64_t>();
    if (!std::in_range<T>(number)) return ReadFailure{"", "integer out of range"};
    value = static_cast<T>(number);
  } else if (json.is_number_float()) {
    const double number = json.get<double>();
    const double limit = std::ldexp(1.0, std::numeric_limits<T>::digits);
    const double lowest = std::is_signed_v<T> ? -limit : 0.0;
    if (number != std::floor(number)) return Mismatch("an integer", json);
    if (!(number >= lowest && number < limit)) return ReadFailure{"", "integer out of range"};
    value = static_cast<T>(number);
  } else {
    return Mismatch("an integer", json);
  }
  return std::nullopt;
}

template <typename T>
ReadOutcome Read(const Json& json, T& value);

struct FieldReader {
  const Json& object;
  ReadOutcome failure;
  template <typename Member>
  void operator()(std::string_view name, Member& member) {
    if (failure) return;
    const auto found = object.find(std::string(name));
    if (found == object.end() || found->is_null()) return;
    failure = Read(*found, member);
    if (failure) {
      const bool nested = !failure->path.empty() && failure->path.front() != '[';
      failure->path = std::string(name) + (nested ? "." : "") + failure->path;
    }
  }
};

template <typename T>
ReadOutcome ReadArray(const Json& json, std::vector<T>& values) {
  if (!json.is_array()) return Mismatch("an array", json);
  values.assign(json.size(), T{});
  for (std::size_t i = 0; i < json.size(); ++i) {
    if (json[i].is_null()) continue;
    ReadOutcome failure = Read(json[i], values[i]);
    if (failure) {
      const bool nested = !failure->path.empty() && failure->path.front() != '[';
      failure->path = "[" + std::to_string(i) + "]" + (nested ? "." : "") + failure->path;
      return failure;
    }
  }
  return std::nullopt;
}

template <typename T>
ReadOutcome Read(const Json& json, T& value) {
  if constexpr (JsonRecord<T>) {
    if (!json.is_object()) return Mismatch("an object", json);
    FieldReader reader{json, std::nullopt};
    T::Fields(value, reader);
    return reader.failure;
  } else if constexpr (IsVector<T>::value) {
    return ReadArray(json, value);
  } else if constexpr (std::same_as<T, Json>) {
    value = json;
  } else if constexpr (std::same_as<T, bool>) {
    if (!json.is_boolean()) return Mismatch("a boolean", json);
    value = json.get<bool>();
  } else if constexpr (Integer<T>) {
    return ReadInteger(json, value);
  } else if constexpr (std::floating_point<T>) {
    if (!json.is_number()) return Mismatch("a number", json);
    value = static_cast<T>(json.get<double>());
  } else if constexpr (std::same_as<T, std::string>) {
    if (!json.is_string()) return Mismatch("a string", json);
    value = json.get<std::string>();
  } else {
    static_assert(sizeof(T) == 0, "this member type has no JSON mapping");
  }
  return std::nullopt;
}

// The same reading over a document of the fast parser (JsonDocument.h), member for member.

inline ReadOutcome Mismatch(std::string_view expected, const JsonNode& json) {
  return ReadFailure{"", "expected " + std::string(expected) + ", got " + json.type_name()};
}

template <Integer T>
ReadOutcome ReadInteger(const JsonNode& json, T& value) {
  switch (json.type()) {
    case JsonNode::Type::Unsigned: {
      const std::uint64_t number = json.as_unsigned();
      if (!std::in_range<T>(number)) return ReadFailure{"", "integer out of range"};
      value = static_cast<T>(number);
      break;
    }
    case JsonNode::Type::Integer: {
      const std::int64_t number = json.as_integer();
      if (!std::in_range<T>(number)) return ReadFailure{"", "integer out of range"};
      value = static_cast<T>(number);
      break;
    }
    case JsonNode::Type::Real: {
      const double number = json.as_real();
      const double limit = std::ldexp(1.0, std::numeric_limits<T>::digits);
      const double lowest = std::is_signed_v<T> ? -limit : 0.0;
      if (number != std::floor(number)) return Mismatch("an integer", json);
      if (!(number >= lowest && number < limit)) return ReadFailure{"", "integer out of range"};
      value = static_cast<T>(number);
      break;
    }
    default:
      return Mismatch("an integer", json);
  }
  return std::nullopt;
}

template <typename T>
ReadOutcome Read(const JsonNode& json, T& value);

struct NodeFieldReader {
  const std::vector<std::pair<std::string_view, JsonNode>>& members;
  ReadOutcome failure;
  template <typename Member>
  void operator()(std::string_view name, Member& member) {
    if (failure) return;
    const JsonNode* found = FindMember(members, name);
    if (!found || found->is_null()) return;
    failure = Read(*found, member);
    if (failure) {
      const bool nested = !failure->path.empty() && failure->path.front() != '[';
      failure->path = std::string(name) + (nested ? "." : "") + failure->path;
    }
  }
};

template <typename T>
ReadOutcome ReadArray(const JsonNode& json, std::vector<T>& values) {
  if (!json.is_array()) return Mismatch("an array", json);
  const std::vector<JsonNode> elements = json.Elements();
  values.assign(elements.size(), T{});
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (elements[i].is_null()) continue;
    ReadOutcome failure = Read(elements[i], values[i]);
    if (failure) {
      const bool nested = !failure->path.empty() && failure->path.front() != '[';
      failure->path = "[" + std::to_string(i) + "]" + (nested ? "." : "") + failure->path;
      return failure;
    }
  }
  return std::nullopt;
}

template <typename T>
ReadOutcome Read(const JsonNode& json, T& value) {
  if constexpr (JsonRecord<T>) {
    if (!json.is_object()) return Mismatch("an object", json);
    const auto members = json.Members();
    NodeFieldReader reader{members, std::nullopt};
    T::Fields(value, reader);
    return reader.failure;
  } else if constexpr (IsVector<T>::value) {
    return ReadArray(json, value);
  } else if constexpr (std::same_as<T, Json>) {
    value = json.ToJson();
  } else if constexpr (std::same_as<T, bool>) {
    if (!json.is_boolean()) return Mismatch("a boolean", json);
    value = json.as_boolean();
  } else if constexpr (Integer<T>) {
    return ReadInteger(json, value);
  } else if constexpr (std::floating_point<T>) {
    if (!json.is_number()) return Mismatch("a number", json);
    value = static_cast<T>(json.as_real());
  } else if constexpr (std::same_as<T, std::string>) {
    if (!json.is_string()) return Mismatch("a string", json);
    value = std::string(json.as_string());
  } else {
    static_assert(sizeof(T) == 0, "this member type has no JSON mapping");
  }
  return std::nullopt;
}

template <typename T, typename Document>
Result<T> ReadTopLevel(const Document& json) {
  T value{};
  ReadOutcome failure = Read(json, value);
  if (!failure) return value;
  if (failure->path.empty()) return MakeError("json: " + failure->what);
  return MakeError("json: member '" + failure->path + "': " + failure->what);
}

}  // namespace json_detail

template <typename T>
Json ToJson(const T& value) {
  return json_detail::Write(value);
}

// The same text as DumpJson(ToJson(value)), written without building the document.
template <typename T>
std::string ToJsonText(const T& value) {
  std::string text;
  text.reserve(256);
  json_detail::AppendText(value, text);
  return text;
}

// The top-level value must have the right type; null is accepted only below it.
template <typename T>
Result<T> FromJson(const Json& json) {
  return json_detail::ReadTopLevel<T>(json);
}

// The same reading of a value of the fast parser's document.
template <typename T>
Result<T> FromJson(const JsonNode& json) {
  return json_detail::ReadTopLevel<T>(json);
}

// Parses with the fast parser; the same outcome as FromJson<T>(ParseJson(text)).
template <typename T>
Result<T> FromJsonText(std::string_view text) {
  Result<JsonDocument> document = JsonDocument::Parse(text);
  if (!document) return document.error();
  return FromJson<T>(document.value().root());
}

}  // namespace zelvaro
