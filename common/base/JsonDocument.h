#pragma once

// A JSON document read by the fast parser, for the hot paths (request bodies, the record
// mapper's FromJsonText). It accepts and refuses exactly what ParseJson does, with the same
// error text, and reads a member named twice as ParseJson does: the last value counts.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "common/base/Json.h"
#include "common/base/Result.h"

namespace zelvaro {

// One value of a JsonDocument; valid while the document lives. Cheap to copy.
class JsonNode {
 public:
  // Integers that fit a signed 64-bit value are Integer; larger ones Unsigned.
  enum class Type { Null, Boolean, Integer, Unsigned, Real, String, Array, Object };

  JsonNode() = default;  // null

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

  // An array's number of elements.
  std::size_t size() const;
  // Calls visit(element) for an array's elements in order while it returns true; false when
  // one returned false.
  template <typename Visit>
  bool EveryElement(Visit&& visit) const {
    return VisitElements(&Call<Visit, const JsonNode&>, Address(visit));
  }
  // Calls visit(name, value) for an object's members in document order, a repeated name as
  // often as it appears.
  template <typename Visit>
  void EachMember(Visit&& visit) const {
    VisitMembers(&Call<Visit, std::string_view, const JsonNode&>, Address(visit));
  }
  Json ToJson() const;

 private:
  friend class JsonDocument;
  void Set(const void* element);  // the parser's value handle, copied in

  // The visitors above without the parser in this header: one call through a plain function
  // per value, no list built.
  using ElementCall = bool (*)(void*, const JsonNode&);
  using MemberCall = bool (*)(void*, std::string_view, const JsonNode&);
  bool VisitElements(ElementCall call, void* visit) const;
  void VisitMembers(MemberCall call, void* visit) const;
  template <typename Visit>
  static void* Address(Visit& visit) {
    return const_cast<void*>(static_cast<const void*>(&visit));
  }
  template <typename Visit, typename... Args>
  static bool Call(void* visit, Args... args) {
    auto& callable = *static_cast<std::remove_reference_t<Visit>*>(visit);
    if constexpr (std::is_void_v<decltype(callable(args...))>) {
      callable(args...);
      return true;
    } else {
      return callable(args...);
    }
  }

  alignas(8) unsigned char element_[16] = {};  // the parser's own value handle
  Type type_ = Type::Null;  // read once from the parser: readers ask for it at every step
};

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
