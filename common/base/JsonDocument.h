#pragma once

// A JSON document read by the fast parser, for the hot paths (request bodies, the record
// mapper's FromJsonText). It accepts and refuses exactly what ParseJson does, with the same
// error text, and reads a member named twice as ParseJson does: the last value counts.

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "common/base/Json.h"
#include "common/base/Result.h"

namespace zelvaro {

// One value of a JsonDocument; valid while the document lives. Cheap to copy.
class JsonNode {
 public:
  // Integers that fit a signed 64-bit value are Integer; larger ones Unsigned.
  enum class Type { Null, Boolean, Integer, Unsigned, Real, String, Array, Object };

  Type type() const { return type_; }
  // The type's name as Json's type_name() gives it ("number", "string", ...).
  const char* type_name() const;
  bool is_null() const { return type() == Type::Null; }
  bool is_object() const { return type() == Type::Object; }
  bool is_array() const { return type() == Type::Array; }
  bool is_string() const { return type() == Type::String; }
  bool is_boolean() const { return type() == Type::Boolean; }
  bool is_number() const {
    const Type t = type();
    return t == Type::Integer || t == Type::Unsigned || t == Type::Real;
  }

  // Each accessor expects its type (a programming mistake otherwise); as_real() takes any number.
  bool as_boolean() const;
  std::int64_t as_integer() const;
  std::uint64_t as_unsigned() const;
  double as_real() const;
  std::string_view as_string() const;

  // An array's elements in order.
  std::vector<JsonNode> Elements() const;
  // An object's members in document order, a repeated name as often as it appears.
  std::vector<std::pair<std::string_view, JsonNode>> Members() const;
  Json ToJson() const;

 private:
  friend class JsonDocument;
  JsonNode() = default;
  void Set(const void* element);  // the parser's value handle, copied in

  alignas(8) unsigned char element_[16] = {};  // the parser's own value handle
  Type type_ = Type::Null;  // read once from the parser: readers ask for it at every step
};

// The last member of that name in `members` (the one ParseJson keeps), or nullptr.
const JsonNode* FindMember(const std::vector<std::pair<std::string_view, JsonNode>>& members,
                           std::string_view name);

class JsonDocument {
 public:
  static Result<JsonDocument> Parse(std::string_view text);

  JsonDocument(JsonDocument&&) noexcept;
  JsonDocument& operator=(JsonDocument&&) noexcept;
  ~JsonDocument();

  const JsonNode& root() const { return root_; }

  struct Parser;  // a parser with its buffers, reused by the thread's next document

 private:
  explicit JsonDocument(std::unique_ptr<Parser> parser);

  std::unique_ptr<Parser> parser_;
  JsonNode root_;
};

}  // namespace zelvaro
