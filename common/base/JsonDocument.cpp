#include "common/base/JsonDocument.h"

#include <cstring>
#include <string>
#include <type_traits>

#include <simdjson.h>

namespace zelvaro {

struct JsonDocument::Parser {
  simdjson::dom::parser parser;
  std::string padded;  // the text with the zero bytes the parser may read past its end
};

namespace {

using Element = simdjson::dom::element;
static_assert(sizeof(Element) <= 16 && alignof(Element) <= 8 &&
              std::is_trivially_copyable_v<Element>);

// A parser keeps the buffers of the largest document it has read; one grown past this is
// dropped instead of kept for the next document.
constexpr std::size_t kKeptCapacity = 64 * 1024;
constexpr std::size_t kSparesPerThread = 4;

std::vector<std::unique_ptr<JsonDocument::Parser>>& Spares() {
  thread_local std::vector<std::unique_ptr<JsonDocument::Parser>> spares;
  return spares;
}

std::unique_ptr<JsonDocument::Parser> TakeParser() {
  auto& spares = Spares();
  if (!spares.empty()) {
    auto parser = std::move(spares.back());
    spares.pop_back();
    return parser;
  }
  auto parser = std::make_unique<JsonDocument::Parser>();
  // The depth limit is set once here; growing the capacity later keeps it.
  if (parser->parser.allocate(4096, kMaxJsonDepth) != simdjson::SUCCESS) return nullptr;
  return parser;
}

void GiveBack(std::unique_ptr<JsonDocument::Parser> parser) {
  auto& spares = Spares();
  if (parser->parser.capacity() > kKeptCapacity || spares.size() >= kSparesPerThread) return;
  spares.push_back(std::move(parser));
}

Element Get(const unsigned char* storage) {
  Element element;
  std::memcpy(static_cast<void*>(&element), storage, sizeof element);
  return element;
}

// Parses into `parser`; the root, or empty when the fast parser refuses the text.
std::optional<Element> ParseFast(JsonDocument::Parser& parser, std::string_view text) {
  parser.padded.assign(text);
  parser.padded.append(simdjson::SIMDJSON_PADDING, '\0');
  Element root;
  if (parser.parser.parse(parser.padded.data(), text.size(), false).get(root) !=
      simdjson::SUCCESS) {
    return std::nullopt;
  }
  return root;
}

JsonNode::Type TypeOf(const Element& element) {
  switch (element.type()) {
    case simdjson::dom::element_type::ARRAY: return JsonNode::Type::Array;
    case simdjson::dom::element_type::OBJECT: return JsonNode::Type::Object;
    case simdjson::dom::element_type::INT64: return JsonNode::Type::Integer;
    case simdjson::dom::element_type::UINT64: return JsonNode::Type::Unsigned;
    case simdjson::dom::element_type::DOUBLE: return JsonNode::Type::Real;
    case simdjson::dom::element_type::STRING: return JsonNode::Type::String;
    case simdjson::dom::element_type::BOOL: return JsonNode::Type::Boolean;
    case simdjson::dom::element_type::NULL_VALUE: return JsonNode::Type::Null;
  }
  return JsonNode::Type::Null;
}

}  // namespace

void JsonNode::Set(const void* element) {
  std::memcpy(element_, element, sizeof(Element));
  type_ = TypeOf(Get(element_));
}

const char* JsonNode::type_name() const {
  switch (type()) {
    case Type::Null: return "null";
    case Type::Boolean: return "boolean";
    case Type::Integer:
    case Type::Unsigned:
    case Type::Real: return "number";
    case Type::String: return "string";
    case Type::Array: return "array";
    case Type::Object: return "object";
  }
  return "null";
}

bool JsonNode::as_boolean() const { return Get(element_).get_bool().value_unsafe(); }
std::int64_t JsonNode::as_integer() const { return Get(element_).get_int64().value_unsafe(); }
std::uint64_t JsonNode::as_unsigned() const { return Get(element_).get_uint64().value_unsafe(); }
double JsonNode::as_real() const { return Get(element_).get_double().value_unsafe(); }
std::string_view JsonNode::as_string() const {
  return Get(element_).get_string().value_unsafe();
}

std::vector<JsonNode> JsonNode::Elements() const {
  std::vector<JsonNode> elements;
  simdjson::dom::array array = Get(element_).get_array().value_unsafe();
  elements.reserve(array.size());
  for (Element child : array) {
    JsonNode node;
    node.Set(&child);
    elements.push_back(node);
  }
  return elements;
}

std::vector<std::pair<std::string_view, JsonNode>> JsonNode::Members() const {
  std::vector<std::pair<std::string_view, JsonNode>> members;
  simdjson::dom::object object = Get(element_).get_object().value_unsafe();
  members.reserve(object.size());
  for (simdjson::dom::key_value_pair member : object) {
    members.emplace_back(member.key, JsonNode()).second.Set(&member.value);
  }
  return members;
}

Json JsonNode::ToJson() const {
  switch (type()) {
    case Type::Null: return Json();
    case Type::Boolean: return Json(as_boolean());
    case Type::Integer: {
      // Json keeps non-negative integers unsigned, as its own parser does.
      const std::int64_t number = as_integer();
      return number >= 0 ? Json(static_cast<std::uint64_t>(number)) : Json(number);
    }
    case Type::Unsigned: return Json(as_unsigned());
    case Type::Real: return Json(as_real());
    case Type::String: return Json(std::string(as_string()));
    case Type::Array: {
      Json array = Json::array();
      for (const JsonNode& element : Elements()) array.push_back(element.ToJson());
      return array;
    }
    case Type::Object: {
      Json object = Json::object();
      for (const auto& [name, value] : Members()) object[std::string(name)] = value.ToJson();
      return object;
    }
  }
  return Json();
}

const JsonNode* FindMember(const std::vector<std::pair<std::string_view, JsonNode>>& members,
                           std::string_view name) {
  for (auto member = members.rbegin(); member != members.rend(); ++member) {
    if (member->first == name) return &member->second;
  }
  return nullptr;
}

Result<JsonDocument> JsonDocument::Parse(std::string_view text) {
  auto parser = TakeParser();
  if (!parser) return MakeError("json: out of memory");
  if (auto root = ParseFast(*parser, text)) {
    JsonDocument document(std::move(parser));
    document.root_.Set(&*root);
    return document;
  }
  // The fast parser also refuses a few texts that are JSON to ParseJson (a leading byte order
  // mark, integers beyond 64 bits, numbers beyond a double's range): those come back through
  // ParseJson's reading of them, and the others with its error.
  Result<Json> json = ParseJson(text);
  if (!json) return json.error();
  auto root = ParseFast(*parser, DumpJson(json.value()));
  if (!root) return MakeError("json: the document could not be read again");
  JsonDocument document(std::move(parser));
  document.root_.Set(&*root);
  return document;
}

JsonDocument::JsonDocument(std::unique_ptr<Parser> parser) : parser_(std::move(parser)) {}
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&& other) noexcept {
  if (this != &other) {
    if (parser_) GiveBack(std::move(parser_));
    parser_ = std::move(other.parser_);
    root_ = other.root_;
  }
  return *this;
}
JsonDocument::~JsonDocument() {
  if (parser_) GiveBack(std::move(parser_));
}

}  // namespace zelvaro
