#include "apps/zelvaro/ClientOptions.h"

#include <string_view>

namespace zelvaro {

const char* const kClientUsage =
    "usage: zelvaro [options]\n"
    "       zelvaro prefs dump|verify --data-dir DIR [options]\n"
    "\n"
    "The Zelvaro game client.\n"
    "\n"
    "options:\n"
    "  --help            show this text and exit\n"
    "  --headless        run the game's scenes without a window\n"
    "  --data-dir DIR    keep the game's files in DIR (default $XDG_DATA_HOME/zelvaro,\n"
    "                    else ~/.local/share/zelvaro)\n";

Result<ClientOptions> ParseClientOptions(int argc, char** argv) {
  ClientOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help") {
      options.help = true;
    } else if (argument == "--headless") {
      options.headless = true;
    } else if (argument == "--data-dir") {
      if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
        return MakeError("--data-dir needs a directory");
      }
      options.dataDirectory = argv[++i];
    } else {
      return MakeError("unknown option '" + std::string(argument) + "'");
    }
  }
  return options;
}

}  // namespace zelvaro
