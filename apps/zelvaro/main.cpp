#include <cstdio>
#include <cstring>

#include "apps/zelvaro/PrefsCommand.h"

namespace {

constexpr const char* kUsage =
    "usage: zelvaro [options]\n"
    "\n"
    "The Zelvaro game client.\n"
    "\n"
    "options:\n"
    "  --help            show this text and exit\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "prefs") == 0) {
    return zelvaro::RunPrefsCommand(argc - 2, argv + 2);
  }
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  std::fputs(kUsage, stderr);
  return 2;
}
