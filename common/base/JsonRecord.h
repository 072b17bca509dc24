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

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstring>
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

// Where the text of a record is written: its string, grown in steps and written through a
// pointer, so that a character costs a store and not a call with a capacity check of its own.
// Finish() cuts the string to what was written.
class TextOut {
 public:
  TextOut(std::string& text, std::size_t expected) : text_(text) {
    const std::size_t used = text_.size();
    text_.resize(used + std::max<std::size_t>(expected, 64));
    Point(used);
  }

  // Written where they are used: a call per character would cost more than the character.
  [[gnu::always_inline]] void Put(char c) {
    Room(1);
    *at_++ = c;
  }
  [[gnu::always_inline]] void Put(std::string_view part) {
    Room(part.size());
    std::memcpy(at_, part.data(), part.size());
    at_ += part.size();
  }
  template <typename Number>
  void PutNumber(Number value) {
    Room(24);
    at_ = std::to_chars(at_, at_ + 24, value).ptr;
  }
  void Finish() { text_.resize(static_cast<std::size_t>(at_ - text_.data())); }

 private:
  [[gnu::always_inline]] void Room(std::size_t size) {
    if (static_cast<std::size_t>(end_ - at_) < size) [[unlikely]] Grow(size);
  }
  [[gnu::noinline]] void Grow(std::size_t size) {
    const std::size_t used = static_cast<std::size_t>(at_ - text_.data());
    text_.resize(std::max(text_.size() * 2, used + size));
    Point(used);
  }
  void Point(std::size_t used) {
    at_ = text_.data() + used;
    end_ = text_.data() + text_.size();
  }

  std::string& text_;
  char* at_ = nullptr;
  char* end_ = nullptr;
};

// Appends what DumpJson(Write(value)) would give, without building the document: strings of
// printable ASCII, integers and booleans directly, anything else (escapes, other bytes, floating
// numbers, Json members) through DumpJson, so the bytes stay the same.
template <typename T>
void AppendText(const T& value, TextOut& out);

// The bytes a string can hold as they are: printable ASCII but for the quote and the backslash.
inline constexpr auto kPlainByte = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c <= 0x7e; ++c) plain[c] = c != '"' && c != '\\';
  return plain;
}();

inline void AppendString(std::string_view text, TextOut& out) {
  for (char c : text) {
    if (!kPlainByte[static_cast<unsigned char>(c)]) {
      out.Put(DumpJson(Json(std::string(text))));
      return;
    }
  }
  out.Put('"');
  out.Put(text);
  out.Put('"');
}

// A float member as DumpJson writes the double FloatValue makes of it. A whole number up to
// 2^24, where every whole number is a float and its shortest decimal form is itself, is written
// directly, as DumpJson writes it ("3600.0", "-0.0"); others go through FloatValue and DumpJson.
inline void AppendFloat(float value, TextOut& out) {
  const double widened = value;
  if (widened == std::trunc(widened) && std::fabs(widened) <= 0x1p24) {
    if (std::signbit(widened) && widened == 0) out.Put('-');
    out.PutNumber(static_cast<std::int64_t>(widened));
    out.Put(".0");
    return;
  }
  out.Put(DumpJson(FloatValue(value)));
}

struct FieldTextWriter {
  TextOut& out;
  bool first = true;
  template <typename Member>
  void operator()(std::string_view name, const Member& member) {
    if (!first) out.Put(',');
    first = false;
    AppendString(name, out);
    out.Put(':');
    AppendText(member, out);
  }
};

template <typename T>
void AppendText(const T& value, TextOut& out) {
  if constexpr (JsonRecord<T>) {
    out.Put('{');
    FieldTextWriter writer{out};
    T::Fields(value, writer);
    out.Put('}');
  } else if constexpr (IsVector<T>::value) {
    out.Put('[');
    bool first = true;
    for (const auto& element : value) {
      if (!first) out.Put(',');
      first = false;
      AppendText(element, out);
    }
    out.Put(']');
  } else if constexpr (std::same_as<T, std::string>) {
    AppendString(value, out);
  } else if constexpr (std::same_as<T, bool>) {
    out.Put(value ? std::string_view("true") : std::string_view("false"));
  } else if constexpr (Integer<T>) {
    out.PutNumber(value);
  } else if constexpr (std::same_as<T, float>) {
    AppendFloat(value, out);
  } else {
    out.Put(DumpJson(Write(value)));
  }
}

// The length of the last text of a record type written on this thread, as the first guess of
// the next one's (one per thread: a length shared by all would move between their caches).
template <typename T>
std::size_t& LastTextSize() {
  thread_local std::size_t size = 256;
  return size;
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

struct FieldNameCollector {
  std::vector<std::string_view> names;
  template <typename Member>
  void operator()(std::string_view name, Member&) {
    names.push_back(name);
  }
};

// A record's member names in declaration order, collected once.
template <typename T>
const std::vector<std::string_view>& FieldNames() {
  static const std::vector<std::string_view> names = [] {
    T probe{};
    FieldNameCollector collector;
    T::Fields(probe, collector);
    return std::move(collector.names);
  }();
  return names;
}

// The field a member name belongs to, or -1: from `hint` on first, since documents mostly list
// the members in declaration order, then round to the start.
inline int FieldIndex(const std::vector<std::string_view>& names, std::string_view name,
                      std::size_t hint) {
  const std::size_t count = names.size();
  for (std::size_t step = 0; step < count; ++step) {
    std::size_t i = hint + step;
    if (i >= count) i -= count;
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// The member of each field's name an object gives, found in one walk over it; the last of a
// repeated name, as ParseJson takes it.
struct FoundMember {
  JsonNode value;
  bool present = false;
};

// The found members of the records being read on this thread, innermost last: a record's
// reading puts its fields' there and takes them off again, so that no list is allocated per
// object.
inline std::vector<FoundMember>& FoundMembers() {
  thread_local std::vector<FoundMember> found;
  return found;
}

class FoundFields {
 public:
  template <typename T>
  FoundFields(const JsonNode& object, const T*) : base_(FoundMembers().size()) {
    const auto& names = FieldNames<T>();
    auto& found = FoundMembers();
    found.resize(base_ + names.size());
    std::size_t hint = 0;
    object.EachMember([&](std::string_view name, const JsonNode& member) {
      const int field = FieldIndex(names, name, hint);
      if (field < 0) return;
      found[base_ + static_cast<std::size_t>(field)] = FoundMember{member, true};
      hint = static_cast<std::size_t>(field) + 1;
    });
  }
  ~FoundFields() { FoundMembers().resize(base_); }
  FoundFields(const FoundFields&) = delete;
  FoundFields& operator=(const FoundFields&) = delete;

  // A copy: reading the member may grow the list.
  FoundMember operator[](std::size_t field) const { return FoundMembers()[base_ + field]; }

 private:
  std::size_t base_;
};

struct NoCheck {
  Result<void> operator()(std::string_view, const JsonNode*) const { return {}; }
};

// Reads each field from its found member; `check` sees each first (nullptr: absent), and an
// error of it ends the reading as `refused`.
template <typename Check>
struct NodeFieldReader {
  const FoundFields& found;
  Check& check;
  std::size_t next = 0;
  ReadOutcome failure;
  std::optional<Error> refused;
  template <typename Member>
  void operator()(std::string_view name, Member& member) {
    const FoundMember field = found[next++];
    if (failure || refused) return;
    if (Result<void> checked = check(name, field.present ? &field.value : nullptr); !checked) {
      refused = std::move(checked).error();
      return;
    }
    if (!field.present || field.value.is_null()) return;
    failure = Read(field.value, member);
    if (failure) {
      const bool nested = !failure->path.empty() && failure->path.front() != '[';
      failure->path = std::string(name) + (nested ? "." : "") + failure->path;
    }
  }
};

template <typename T>
ReadOutcome ReadArray(const JsonNode& json, std::vector<T>& values) {
  if (!json.is_array()) return Mismatch("an array", json);
  values.assign(json.size(), T{});
  std::size_t i = 0;
  ReadOutcome failure;
  json.EveryElement([&](const JsonNode& element) {
    if (!element.is_null()) {
      if (ReadOutcome failed = Read(element, values[i])) {
        const bool nested = !failed->path.empty() && failed->path.front() != '[';
        failed->path = "[" + std::to_string(i) + "]" + (nested ? "." : "") + failed->path;
        failure = std::move(failed);
        return false;
      }
    }
    ++i;
    return true;
  });
  return failure;
}

template <typename T, typename Check>
ReadOutcome ReadRecord(const JsonNode& json, T& value, Check& check,
                       std::optional<Error>* refused) {
  if (!json.is_object()) return Mismatch("an object", json);
  const FoundFields found(json, &value);
  NodeFieldReader<Check> reader{found, check, 0, std::nullopt, std::nullopt};
  T::Fields(value, reader);
  if (refused) *refused = std::move(reader.refused);
  return reader.failure;
}

template <typename T>
ReadOutcome Read(const JsonNode& json, T& value) {
  if constexpr (JsonRecord<T>) {
    NoCheck none;
    return ReadRecord(json, value, none, nullptr);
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

inline Error ReadError(const ReadFailure& failure) {
  if (failure.path.empty()) return MakeError("json: " + failure.what);
  return MakeError("json: member '" + failure.path + "': " + failure.what);
}

template <typename T, typename Document>
Result<T> ReadTopLevel(const Document& json) {
  T value{};
  ReadOutcome failure = Read(json, value);
  if (!failure) return value;
  return ReadError(*failure);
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
  std::size_t& last = json_detail::LastTextSize<T>();
  json_detail::TextOut out(text, last + 64);
  json_detail::AppendText(value, out);
  out.Finish();
  last = std::min<std::size_t>(text.size(), 64 * 1024);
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

// As FromJson, with each member of the record (not of the records within it) first given, in
// declaration order, to check(name, value), value nullptr when the member is absent: the first
// error it returns ends the reading and is the outcome, as it stands.
template <JsonRecord T, typename Check>
Result<T> FromJsonChecked(const JsonNode& json, Check&& check) {
  T value{};
  std::optional<Error> refused;
  json_detail::ReadOutcome failure = json_detail::ReadRecord(json, value, check, &refused);
  if (refused) return std::move(*refused);
  if (failure) return json_detail::ReadError(*failure);
  return value;
}

// Parses with the fast parser; the same outcome as FromJson<T>(ParseJson(text)).
template <typename T>
Result<T> FromJsonText(std::string_view text) {
  Result<JsonDocument> document = JsonDocument::Parse(text);
  if (!document) return document.error();
  return FromJson<T>(document.value().root());
}

}  // namespace zelvaro
