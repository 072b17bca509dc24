/*
 * Turns the process arguments into a BackendSettings and hands over to Serve or RunAdmin.
 * RunBackendCommand checks the command word and passes the rest to ParseSettingsArguments, which
 * starts from the defaults, lays the settings files over them and then the flags, and leaves what
 * it does not recognise in `remaining`. For serve, anything left over is an error; for admin, it
 * is the operation with its own words and options.
 */
#include "backend/CommandLine.h"

#include "backend/routes/Validation.h"

#include <cstdio>

namespace zelvaro::backend {
namespace {

constexpr const char* kUsage =
    "usage: zelvaro-backend <command> [options]\n"
    "\n"
    "commands:\n"
    "  serve                         run the back-end\n"
    "  admin <operation>             change operator settings in the database:\n"
    "      maintenance on|off\n"
    "      version set <x.y.z> [--check on|off]\n"
    "      season set <number>\n"
    "      season-end set <ISO 8601 time with offset>\n"
    "      online-mode set <number>\n"
    "      gift on|off [--value <number>]\n"
    "      catalogue import <file.json>\n"
    "      user show <name>\n"
    "      matches list\n"
    "\n"
    "options:\n"
    "  --settings FILE      JSON settings file (flags below override it)\n"
    "  --listen HOST:PORT   address to serve on (default 127.0.0.1:8080)\n"
    "  --db URL             sqlite:<path> (default sqlite:./zelvaro.db) or postgresql://...\n"
    "  --extra-port PORT    also serve on this port (repeatable), e.g. 5000-5002 for lookups\n"
    "  --io-threads N       I/O threads (default 2)\n"
    "  --workers N          database workers (default 4 on SQLite, 2 per core on PostgreSQL)\n"
    "  --match-program PATH match server program (default zelvaro-match)\n"
    "  --launcher KIND      process (default: local match-server processes) or agones\n"
    "                       (game servers allocated from a fleet; agones_* settings)\n"
    "  --bot-fallback S     match a player who waited S seconds in a league alone against\n"
    "                       a bot (default 0: never)\n"
    "  --help               show this text and exit\n";

// Leaves `target` untouched when the text is refused, so a failed flag does not disturb the
// setting. The upper bound keeps the value well inside int for the cast.
bool SetInteger(const std::string& text, int& target) {
  auto value = ParseInteger(text, 0, 1'000'000);
  if (!value) return false;
  target = static_cast<int>(*value);
  return true;
}

Result<void> ApplyListen(const std::string& text, BackendSettings& settings) {
  // The last colon splits the text, so a host may contain colons itself: "[::1]:8080" gives
  // "[::1]" and 8080. A missing colon has to be caught before substr, since npos + 1 wraps to 0
  // and the whole text would be read as the port.
  auto colon = text.rfind(':');
  if (colon == std::string::npos || !SetInteger(text.substr(colon + 1), settings.port)) {
    return MakeError("--listen needs HOST:PORT");
  }
  settings.listen_address = text.substr(0, colon);
  return {};
}

// One flag with its value; false when the flag is not one of the settings flags.
Result<bool> ApplyFlag(const std::string& flag, const std::string& value, BackendSettings& settings) {
  if (flag == "--listen") {
    if (auto applied = ApplyListen(value, settings); !applied) return applied.error();
  } else if (flag == "--db") {
    settings.database = value;
  } else if (flag == "--extra-port") {
    int port = 0;
    if (!SetInteger(value, port)) return MakeError("--extra-port needs a port number");
    settings.extra_ports.push_back(port);
  } else if (flag == "--io-threads") {
    if (!SetInteger(value, settings.io_threads)) return MakeError("--io-threads needs a number");
  } else if (flag == "--workers") {
    if (!SetInteger(value, settings.worker_threads)) return MakeError("--workers needs a number");
  } else if (flag == "--match-program") {
    settings.match_program = value;
  } else if (flag == "--launcher") {
    settings.launcher = value;
  } else if (flag == "--bot-fallback") {
    if (!SetInteger(value, settings.bot_fallback_seconds)) {
      return MakeError("--bot-fallback needs a number of seconds");
    }
  } else {
    // Not an error: the caller keeps the argument for the command, as with "--check" or "--value"
    // of the admin operations.
    return false;
  }
  return true;
}

}  // namespace

Result<BackendSettings> ParseSettingsArguments(const std::vector<std::string>& arguments,
                                               std::vector<std::string>& remaining) {
  BackendSettings settings = DefaultSettings();
  // The files are loaded in a pass of their own, before any flag is applied, so a flag wins
  // wherever it stands: "--db sqlite:a.db --settings f.json" uses a.db even if f.json names
  // another database. Each file is laid over the result of the one before it.
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
    if (arguments[i] != "--settings") continue;
    auto loaded = LoadSettingsFile(arguments[i + 1], settings);
    if (!loaded) return loaded.error();
    settings = std::move(loaded).value();
  }
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool has_value = i + 1 < arguments.size();
    if (argument == "--settings" && has_value) {
      ++i;
      continue;
    }
    // A flag in last place has no value and falls through to `remaining`, where serve reports it
    // as an unknown option.
    if (argument.rfind("--", 0) == 0 && has_value) {
      auto applied = ApplyFlag(argument, arguments[i + 1], settings);
      if (!applied) return applied.error();
      if (applied.value()) {
        ++i;
        continue;
      }
    }
    // Only this argument is kept; the value of an unrecognised flag is looked at in the next turn,
    // which preserves the order the admin operations rely on.
    remaining.push_back(argument);
  }
  // Checked once the file and the flags are merged, so a value from either source meets the same
  // limits.
  if (auto valid = CheckSettings(settings); !valid) return valid.error();
  return settings;
}

int RunBackendCommand(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  // Looked for before anything else is parsed, so "--help" works in any position and with
  // otherwise wrong arguments.
  for (const std::string& argument : arguments) {
    if (argument == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  if (arguments.empty() || (arguments[0] != "serve" && arguments[0] != "admin")) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string command = arguments[0];
  std::vector<std::string> remaining;
  auto settings = ParseSettingsArguments({arguments.begin() + 1, arguments.end()}, remaining);
  if (!settings) {
    std::fprintf(stderr, "zelvaro-backend: %s\n", settings.error().message.c_str());
    return 2;
  }
  if (command == "serve") {
    if (!remaining.empty()) {
      std::fprintf(stderr, "zelvaro-backend: unknown option %s\n", remaining[0].c_str());
      return 2;
    }
    return Serve(settings.value());
  }
  return RunAdmin(settings.value(), remaining);
}

}  // namespace zelvaro::backend
