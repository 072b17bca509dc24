#pragma once

#include <string>

#include "common/base/Result.h"

namespace zelvaro {

// The client's command line (the "prefs" sub-command is parsed on its own).
struct ClientOptions {
  bool help = false;
  bool headless = false;      // --headless: the same scenes with no window
  std::string dataDirectory;  // --data-dir DIR; empty: the platform default
};

Result<ClientOptions> ParseClientOptions(int argc, char** argv);

extern const char* const kClientUsage;

}  // namespace zelvaro
