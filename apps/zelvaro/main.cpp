/*
 * Chooses one way to run from the command line and returns that run's exit code. The prefs command
 * takes its own arguments and is recognised before the options are parsed; otherwise the first
 * check that matches wins, and the windowed client is what remains.
 */
#include <cstdio>
#include <cstring>
#include <optional>

#include "apps/zelvaro/BotRun.h"
#include "apps/zelvaro/ClientOptions.h"
#include "apps/zelvaro/DeepLinkStart.h"
#include "apps/zelvaro/HeadlessRun.h"
#include "apps/zelvaro/MatchRun.h"
#include "apps/zelvaro/PrefsCommand.h"
#include "apps/zelvaro/ScreenshotRun.h"
#include "apps/zelvaro/TourRun.h"
#include "apps/zelvaro/WindowedRun.h"
#include "apps/zelvaro/RoadBot.h"

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "prefs") == 0) {
    return zelvaro::RunPrefsCommand(argc - 2, argv + 2);
  }
  zelvaro::Result<zelvaro::ClientOptions> options = zelvaro::ParseClientOptions(argc, argv);
  if (!options.ok()) {
    std::fprintf(stderr, "zelvaro: %s\n\n%s", options.error().message.c_str(),
                 zelvaro::kClientUsage);
    return 2;
  }
  if (options.value().help) {
    std::fputs(zelvaro::kClientUsage, stdout);
    return 0;
  }
  // A value means the link was dealt with and this process ends with that code; an empty optional
  // lets the start go on.
  if (std::optional<int> handed = zelvaro::HandOverDeepLink(options.value())) return *handed;
  // The bot and tour checks must stay above the headless one: their command lines carry --headless
  // too, so "--headless --tour" would otherwise end up in RunHeadless.
  if (options.value().bot && options.value().HandPointedBot()) {
    return zelvaro::RunBot(options.value());
  }
  if (options.value().bot) return zelvaro::RunRoadBot(options.value());
  if (options.value().tour) return zelvaro::RunTour(options.value());
  if (options.value().headless) return zelvaro::RunHeadless(options.value());
  if (options.value().bot_options.port != 0) return zelvaro::RunMatch(options.value());
  if (!options.value().screenshot.path.empty()) return zelvaro::RunScreenshot(options.value());
  return zelvaro::RunWindowed(options.value());
}
