#include "persistence/PrefsPlaintext.h"

#include <nlohmann/json.hpp>

#include "persistence/SerializableValue.h"

namespace zelvaro {
namespace {

using nlohmann::ordered_json;

// A missing member reads as the empty string; a member of another type is a damaged file.
Result<std::string> StringMember(const ordered_json& entry, const char* name) {
  auto found = entry.find(name);
  if (found == entry.end() || found->is_null()) return std::string();
  if (!found->is_string()) return MakeError(std::string("entry member \"") + name +
                                            "\" is not a string");
  return found->get<std::string>();
}

Result<void> ReadEntry(const ordered_json& entry, PrefMap& map) {
  if (!entry.is_object()) return MakeError("an entry is not a JSON object");
  Result<std::string> k = StringMember(entry, "k");
  Result<std::string> t = StringMember(entry, "t");
  Result<std::string> v = StringMember(entry, "v");
  if (!k) return k.error();
  if (!t) return t.error();
  if (!v) return v.error();
  Result<PrefValue> value = FromSerializable(t.value(), v.value());
  if (!value) return MakeError("entry \"" + k.value() + "\": " + value.error().message);
  map.Set(k.value(), std::move(value).value());
  return {};
}

}  // namespace

std::string WritePlaintext(const PrefSnapshot& snapshot) {
  ordered_json entries = ordered_json::array();
  entries.get_ref<ordered_json::array_t&>().reserve(snapshot.size());
  for (const auto& entry : snapshot) {
    SerializableValue serializable = ToSerializable(entry->value);
    entries.push_back(ordered_json{{"k", entry->key},
                                   {"t", std::move(serializable.t)},
                                   {"v", std::move(serializable.v)}});
  }
  ordered_json container{{"entries", std::move(entries)}};
  return container.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

Result<PrefMap> ReadPlaintext(std::string_view text) {
  ordered_json container = ordered_json::parse(text, nullptr, false);
  if (container.is_discarded()) return MakeError("the contents are not valid JSON");
  PrefMap map;
  if (container.is_null()) return map;
  if (!container.is_object()) return MakeError("the contents are not a JSON object");
  auto entries = container.find("entries");
  if (entries == container.end() || entries->is_null()) return map;
  if (!entries->is_array()) return MakeError("\"entries\" is not an array");
  for (const ordered_json& entry : *entries) {
    Result<void> read = ReadEntry(entry, map);
    if (!read) return read.error();
  }
  return map;
}

}  // namespace zelvaro
