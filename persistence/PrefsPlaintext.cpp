/*
 * Converts between the in-memory entries and the JSON text that gets encrypted. Writing appends
 * each entry straight to one string, while reading parses a document, maps it to the two structs
 * and then converts each value by its type tag. The field names of those structs are the JSON
 * names, so they must match the literals in the writer.
 */
#include "persistence/PrefsPlaintext.h"

#include <vector>

#include "common/base/Json.h"
#include "common/base/JsonFields.h"
#include "common/base/JsonRecord.h"
#include "persistence/JsonText.h"
#include "persistence/SerializableValue.h"

namespace zelvaro {
namespace {

struct Entry {
  std::string k;
  std::string t;
  std::string v;
  ZELVARO_JSON_FIELDS(k, t, v)
};

struct SaveContainer {
  std::vector<Entry> entries;
  ZELVARO_JSON_FIELDS(entries)
};

}  // namespace

// Written directly rather than through a JSON document: a full profile is about 2,000 entries and
// this runs at every save.
std::string WritePlaintext(const PrefSnapshot& snapshot) {
  std::string text = R"({"entries":[)";
  // A rough guess of 64 bytes per entry to limit regrowth; the 16 covers the 14 fixed characters
  // of the frame. Longer entries still fit, as the string grows.
  text.reserve(64 * snapshot.size() + 16);
  bool first = true;
  snapshot.ForEach([&](const PrefEntry& entry) {
    if (!first) text += ',';
    first = false;
    SerializableValue value = ToSerializable(entry.value);
    text += R"({"k":)";
    AppendJsonString(text, entry.key);
    text += R"(,"t":)";
    AppendJsonString(text, value.t);
    text += R"(,"v":)";
    AppendJsonString(text, value.v);
    text += '}';
  });
  text += "]}";
  return text;
}

Result<PrefMap> ReadPlaintext(std::string_view text) {
  Result<Json> json = ParseJson(text);
  if (!json) return MakeError("the contents are not valid JSON: " + json.error().message);
  PrefMap map;
  if (json.value().is_null()) return map;
  if (!json.value().is_object()) return MakeError("the contents are not a JSON object");
  Result<SaveContainer> container = FromJson<SaveContainer>(json.value());
  if (!container) return container.error();
  // One entry that does not convert fails the whole text, so a caller never receives a partly
  // filled map.
  for (const Entry& entry : container.value().entries) {
    Result<PrefValue> value = FromSerializable(entry.t, entry.v);
    if (!value) return MakeError("entry \"" + entry.k + "\": " + value.error().message);
    map.Set(entry.k, std::move(value).value());
  }
  return map;
}

}  // namespace zelvaro
