/*
 * Parses the prefs sub-command, inspects a data directory's saved-state files and reports on them
 * as JSON or as a verdict. RunPrefsCommand checks the usage, then the directory, then calls
 * InspectPrefs; Dump and Verify both work on that one inspection result. Both rest on LoadSource,
 * which points at the report a load would use, or is null when there is none.
 */
#include "apps/zelvaro/PrefsCommand.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/App.h"
#include "persistence/PrefsInspection.h"

namespace zelvaro {
namespace {

constexpr const char* kPrefsUsage =
    "usage: zelvaro prefs dump|verify --data-dir DIR [options]\n"
    "\n"
    "Reads the saved-state files of a data directory without changing them.\n"
    "  dump     print the store a load would use, as JSON (key, type, value)\n"
    "  verify   say whether the main and backup files decode and which one a load would use\n"
    "\n"
    "options:\n"
    "  --data-dir DIR          the game's data directory (required)\n"
    "  --app-id ID             application identifier the files were written under\n"
    "                          (default com.zelvaro.game)\n"
    "  --password-suffix TEXT  key-derivation password suffix, if the build changed it\n"
    "  --salt TEXT             key-derivation salt, if the build changed it\n"
    "\n"
    "exit status: 0 ok, 1 damaged or unreadable files, 2 wrong usage\n";

struct PrefsArguments {
  std::string action;
  // Starts from the identifier AppSettings has by default, so --app-id is needed only for files
  // written under another one.
  PrefsLocation location{"", AppSettings{}.identifier, {}};
};

std::optional<PrefsArguments> ParseArguments(int argc, char** argv) {
  if (argc < 1) return std::nullopt;
  PrefsArguments arguments;
  arguments.action = argv[0];
  if (arguments.action != "dump" && arguments.action != "verify") return std::nullopt;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    // Each flag takes a value, so a trailing one is refused: for "dump --data-dir" argc is 2, and
    // i + 1 reaches it at i = 1. A repeated flag keeps its last value.
    if (i + 1 >= argc) return std::nullopt;
    const char* value = argv[++i];
    if (flag == "--data-dir")
      arguments.location.data_directory = value;
    else if (flag == "--app-id")
      arguments.location.application_identifier = value;
    else if (flag == "--password-suffix")
      arguments.location.key_derivation.password_suffix = value;
    else if (flag == "--salt")
      arguments.location.key_derivation.salt = value;
    else
      return std::nullopt;
  }
  if (arguments.location.data_directory.empty()) return std::nullopt;
  return arguments;
}

std::string Describe(const PrefsFileReport& file) {
  const std::string name = file.path.filename().string();
  switch (file.state) {
    case PrefsFileReport::State::Missing: return name + ": missing";
    case PrefsFileReport::State::Readable:
      return name + ": readable, " + std::to_string(file.contents.size()) + " keys";
    case PrefsFileReport::State::Damaged: return name + ": damaged: " + file.problem;
  }
  return name;
}

int Verify(const PrefsInspection& inspection) {
  std::printf("%s\n%s\n", Describe(inspection.main).c_str(), Describe(inspection.backup).c_str());
  if (inspection.temporary_left) {
    std::printf("%s.tmp: present, left by an interrupted write\n",
                inspection.main.path.filename().c_str());
  }
  // LoadSource points into inspection itself, so comparing addresses tells which of the two files
  // was chosen.
  const PrefsFileReport* source = inspection.LoadSource();
  if (!source) {
    std::printf("a load would use: neither (the store would start empty)\n");
  } else if (source == &inspection.backup) {
    std::printf("a load would use: %s (and rewrite %s from it)\n", source->path.filename().c_str(),
                inspection.main.path.filename().c_str());
  } else {
    std::printf("a load would use: %s\n", source->path.filename().c_str());
  }
  // A missing backup still passes, but a damaged one gives 1 even when the main file is fine. So
  // does a load that falls back to the backup or finds nothing.
  const bool healthy =
      source == &inspection.main && inspection.backup.state != PrefsFileReport::State::Damaged;
  return healthy ? 0 : 1;
}

int Dump(const PrefsInspection& inspection) {
  const PrefsFileReport* source = inspection.LoadSource();
  if (!source) {
    std::fprintf(stderr, "zelvaro prefs: no readable saved-state file\n%s\n%s\n",
                 Describe(inspection.main).c_str(), Describe(inspection.backup).c_str());
    return 1;
  }
  // The warning goes to stderr so that stdout carries only the JSON and can be piped.
  if (source != &inspection.main) {
    std::fprintf(stderr, "zelvaro prefs: %s; showing the backup\n",
                 Describe(inspection.main).c_str());
  }
  std::printf("%s\n", DumpPrefsJson(*source).c_str());
  return 0;
}

}  // namespace

int RunPrefsCommand(int argc, char** argv) {
  // Help is recognised only as the first argument and goes to stdout with 0; wrong usage prints
  // the same text to stderr with 2.
  if (argc >= 1 && std::string_view(argv[0]) == "--help") {
    std::fputs(kPrefsUsage, stdout);
    return 0;
  }
  std::optional<PrefsArguments> arguments = ParseArguments(argc, argv);
  if (!arguments) {
    std::fputs(kPrefsUsage, stderr);
    return 2;
  }
  // Given an error code, is_directory does not throw; a path that can't be examined yields false
  // and ends in the same message.
  std::error_code error;
  if (!std::filesystem::is_directory(arguments->location.data_directory, error)) {
    std::fprintf(stderr, "zelvaro prefs: %s is not a directory\n",
                 arguments->location.data_directory.c_str());
    return 1;
  }
  Result<PrefsInspection> inspection = InspectPrefs(arguments->location);
  if (!inspection) {
    std::fprintf(stderr, "zelvaro prefs: %s\n", inspection.error().message.c_str());
    return 1;
  }
  return arguments->action == "dump" ? Dump(inspection.value()) : Verify(inspection.value());
}

}  // namespace zelvaro
