/*
 * Examines the saved-state files of a data directory for tools, without a store and without
 * repairing anything. Each file is read and decoded on its own, so a damaged main file does not
 * hide the state of the backup. The resulting report can then name the file a load would use, and
 * a readable report can be printed as JSON with secret values masked.
 */
#include "persistence/PrefsInspection.h"

#include <vector>

#include "common/base/Json.h"
#include "common/base/JsonFields.h"
#include "common/base/JsonRecord.h"
#include "persistence/PrefsFileImage.h"
#include "persistence/PrefsFiles.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SerializableValue.h"

namespace zelvaro {
namespace {

struct DumpEntry {
  std::string key;
  std::string type;
  std::string value;
  ZELVARO_JSON_FIELDS(key, type, value)
};

struct Dump {
  std::string file;
  std::vector<DumpEntry> entries;
  ZELVARO_JSON_FIELDS(file, entries)
};

std::string TypeName(Type type) {
  switch (type) {
    case Type::Int: return "int";
    case Type::Float: return "float";
    case Type::String: return "string";
  }
  // Reached only by a value outside the enumerators; it keeps the function from ending without a
  // result.
  return "string";
}

PrefsFileReport InspectFile(const std::filesystem::path& path, const PrefsKeys& keys) {
  PrefsFileReport report{path, PrefsFileReport::State::Missing, "", {}};
  Result<std::optional<Bytes>> image = ReadWholeFile(path);
  // Only a successful read that found no file counts as missing; a file that exists but cannot be
  // opened is reported as damaged.
  if (image && !image.value()) return report;
  // Damaged is assumed from here on, so each early return only has to add its reason.
  report.state = PrefsFileReport::State::Damaged;
  if (!image) {
    report.problem = image.error().message;
    return report;
  }
  Result<PrefMap> decoded = LoadFromEncryptedBytes(*image.value(), keys);
  if (!decoded) {
    report.problem = decoded.error().message;
    return report;
  }
  report.state = PrefsFileReport::State::Readable;
  report.contents = std::move(decoded).value();
  return report;
}

}  // namespace

// Follows the store's own load order, main before backup. The pointer refers into this object and
// is valid only as long as it is.
const PrefsFileReport* PrefsInspection::LoadSource() const {
  if (main.state == PrefsFileReport::State::Readable) return &main;
  if (backup.state == PrefsFileReport::State::Readable) return &backup;
  return nullptr;
}

Result<PrefsInspection> InspectPrefs(const PrefsLocation& location) {
  Result<PrefsKeys> keys =
      CachedPrefsKeys(location.application_identifier, location.key_derivation);
  if (!keys) return keys.error();
  const PrefsPaths paths = PrefsPaths::In(location.data_directory);
  PrefsInspection inspection;
  inspection.main = InspectFile(paths.main, keys.value());
  inspection.backup = InspectFile(paths.backup, keys.value());
  std::error_code ignored;
  inspection.temporary_left =
      std::filesystem::exists(PrefsPaths::TemporaryFor(paths.main), ignored);
  return inspection;
}

std::string DumpPrefsJson(const PrefsFileReport& source) {
  Dump dump{source.path.string(), {}};
  source.contents.Snapshot().ForEach([&](const PrefEntry& entry) {
    SerializableValue value = ToSerializable(entry.value);
    // Only the value is masked; the key and type stay visible, so the dump still shows that the
    // entry exists.
    if (saved_state::IsSecret(entry.key)) value.v = "<hidden>";
    dump.entries.push_back({entry.key, TypeName(entry.value.ValueType), std::move(value.v)});
  });
  // The replace handler substitutes U+FFFD for invalid UTF-8, where the default one would throw
  // and lose the whole dump.
  return ToJson(dump).dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace zelvaro
