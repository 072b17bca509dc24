#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "common/base/Result.h"
#include "persistence/PrefMap.h"
#include "persistence/PrefsSettings.h"

namespace zelvaro {

// What one saved-state file holds, read without changing anything on disk.
struct PrefsFileReport {
  enum class State { Missing, Readable, Damaged };

  std::filesystem::path path;
  State state = State::Missing;
  std::string problem;  // for Damaged: why the file does not decode
  PrefMap contents;     // for Readable
};

struct PrefsInspection {
  PrefsFileReport main;
  PrefsFileReport backup;
  bool temporary_left = false;  // a ".tmp" beside the main file (a write was interrupted)

  // The file a load would take its contents from, or null when the store would start empty.
  const PrefsFileReport* LoadSource() const;
};

// For support tools: decodes the main and backup files of a data directory. Fails only when the
// keys cannot be derived.
Result<PrefsInspection> InspectPrefs(const PrefsLocation& location);

// The contents as JSON text, one object per key in file order:
//   {"file": "...", "entries": [{"key": "level", "type": "int", "value": "1"}, ...]}
// indented for reading.
// Values are written as the file spells them; credentials are replaced by "<hidden>".
std::string DumpPrefsJson(const PrefsFileReport& source);

}  // namespace zelvaro
