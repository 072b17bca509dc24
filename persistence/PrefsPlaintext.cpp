#include "persistence/PrefsPlaintext.h"

#include <vector>

#include "common/base/Json.h"
#include "common/base/JsonFields.h"
#include "common/base/JsonRecord.h"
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

std::string WritePlaintext(const PrefSnapshot& snapshot) {
  SaveContainer container;
  container.entries.reserve(snapshot.size());
  snapshot.ForEach([&](const PrefEntry& entry) {
    SerializableValue value = ToSerializable(entry.value);
    container.entries.push_back({entry.key, std::move(value.t), std::move(value.v)});
  });
  return ToJsonText(container);
}

Result<PrefMap> ReadPlaintext(std::string_view text) {
  Result<Json> json = ParseJson(text);
  if (!json) return MakeError("the contents are not valid JSON: " + json.error().message);
  PrefMap map;
  if (json.value().is_null()) return map;
  if (!json.value().is_object()) return MakeError("the contents are not a JSON object");
  Result<SaveContainer> container = FromJson<SaveContainer>(json.value());
  if (!container) return container.error();
  for (const Entry& entry : container.value().entries) {
    Result<PrefValue> value = FromSerializable(entry.t, entry.v);
    if (!value) return MakeError("entry \"" + entry.k + "\": " + value.error().message);
    map.Set(entry.k, std::move(value).value());
  }
  return map;
}

}  // namespace zelvaro
