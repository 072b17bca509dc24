#include "common/base/JsonDocument.h"

#include <array>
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

// By the tape's type byte: a table, not a switch on the element type, whose jump the values of
// a document, one type after another, kept mispredicting.
constexpr auto kTypeOfTapeByte = [] {
  std::array<JsonNode::Type, 256> types{};
  types['['] = JsonNode::Type::Array;
  types['{'] = JsonNode::Type::Object;
  types['l'] = JsonNode::Type::Integer;
  types['u'] = JsonNode::Type::Unsigned;
  types['d'] = JsonNode::Type::Real;
  types['"'] = JsonNode::Type::String;
  types['t'] = JsonNode::Type::Boolean;
  types['n'] = JsonNode::Type::Null;
  return types;
}();

JsonNode::Type TypeOf(const Element& element) {
  return kTypeOfTapeByte[static_cast<unsigned char>(element.type())];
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

std::size_t JsonNode::size() const {
  const simdjson::dom::array array = Get(element_).get_array().value_unsafe();
  return array.size();
}

bool JsonNode::VisitElements(ElementCall call, void* visit) const {
  const simdjson::dom::array array = Get(element_).get_array().value_unsafe();
  for (Element child : array) {
    JsonNode node;
    node.Set(&child);
    if (!call(visit, node)) return false;
  }
  return true;
}

void JsonNode::VisitMembers(MemberCall call, void* visit) const {
  const simdjson::dom::object object = Get(element_).get_object().value_unsafe();
  for (simdjson::dom::key_value_pair member : object) {
    JsonNode node;
    node.Set(&member.value);
    call(visit, member.key, node);
  }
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
      EveryElement([&](const JsonNode& element) { array.push_back(element.ToJson()); });
      return array;
    }
    case Type::Object: {
      Json object = Json::object();
      EachMember([&](std::string_view name, const JsonNode& value) {
        object[std::string(name)] = value.ToJson();
      });
      return object;
    }
  }
  return Json();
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
