/*
 * Turns the command line into one ClientOptions value or an error text. A first pass reads the
 * arguments in any order, sending each flag that takes a value to the parser of its group:
 * screenshot, full road or bot. Rules about combinations are checked after the pass, when all the
 * flags are known. The checks rely on unset markers, an empty text or port 0, so the value parsers
 * refuse these as input.
 */
#include "apps/zelvaro/ClientOptions.h"

#include <charconv>
#include <string_view>

namespace zelvaro {

const char* const kClientUsage =
    "usage: zelvaro [--backend URL] [--settings FILE] [--data-dir DIR] [--url LINK]\n"
    "       zelvaro --screenshot FILE [--scene NAME] [--size WxH] [--frames N] [--backend URL]\n"
    "       zelvaro --connect HOST:PORT [--side SIDE] [--screenshot FILE --frames N]\n"
    "       zelvaro --headless --bot --backend URL --data-dir DIR [--login NAME --password-stdin]\n"
    "               [--matches N] [--timeout S]\n"
    "       zelvaro --headless --bot --connect HOST:PORT --data-dir DIR [bot options]\n"
    "       zelvaro --headless --tour --backend URL --data-dir DIR [--screenshots DIR]\n"
    "       zelvaro prefs dump|verify --data-dir DIR [options]\n"
    "\n"
    "The Zelvaro game client. Without --headless it opens its window (a display is needed).\n"
    "\n"
    "options:\n"
    "  --help              show this text and exit\n"
    "  --headless          run the game's scenes without a window\n"
    "  --data-dir DIR      keep the game's files in DIR (default $XDG_DATA_HOME/zelvaro,\n"
    "                      else ~/.local/share/zelvaro)\n"
    "  --url LINK          open the app with a link (\"zelvaro://invite?code=...\"); a client\n"
    "                      already running on the same data directory takes it instead\n"
    "  --tour              boot to the menu, open every panel from it, check each shows\n"
    "                      what the store holds, close it; exit 1 naming the first failure\n"
    "  --screenshots DIR   with --tour: write a picture of each panel to DIR\n"
    "  --bot               let the built-in player play and print \"final G1:G2\" per match\n"
    "  --backend URL       the back-end every host derives from (default\n"
    "                      http://127.0.0.1:8080; http only to loopback, else https)\n"
    "  --settings FILE     the client settings file (JSON; --backend overrides its \"backend\")\n"
    "  --connect HOST:PORT without --bot: play that match in the window as SIDE; with\n"
    "                      --screenshot, write frame N of the live match and exit\n"
    "\n"
    "screenshot options:\n"
    "  --screenshot FILE   render frames of a scene and write the last one to FILE (PNG), in a\n"
    "                      window on a display, else offscreen with the software renderer\n"
    "  --scene NAME        the scene to render (default the start scene)\n"
    "  --size WxH          the picture's size in pixels (default 2220x1080)\n"
    "  --frames N          frames to render first, 1/60 s each (default 30)\n"
    "\n"
    "full-road bot options (with --backend):\n"
    "  --login NAME        sign in to this account on the boot screen's login panel\n"
    "  --password-stdin    read the password from the first line of standard input\n"
    "  --matches N         matches to play (default 1; 0: boot, sign in and stop in the menu)\n"
    "  --timeout SECONDS   give up when no match came within this real time (default 300)\n"
    "\n"
    "hand-pointed bot options:\n"
    "  --connect HOST:PORT the match server\n"
    "  --side SIDE         player1 or player2 (default player1)\n"
    "  --username NAME     the player's name (default bot)\n"
    "  --season N          the season number (default 1)\n"
    "  --timeout SECONDS   give up after this much real time (default 300)\n"
    "  --credential-stdin  read the join token from the first line of standard input\n";

namespace {

// Accepts a text only when all of it is one number that fits an int; "30s", "+5" and an empty text
// are refused.
bool ParseInt(std::string_view text, int& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Takes the last colon as the separator and needs a host before it, so "localhost:7777" passes and
// ":7777" does not. Port 0 is refused, which lets a stored 0 mean that no address was given.
bool ParseConnect(std::string_view text, BotOptions& options) {
  std::size_t colon = text.rfind(':');
  int port = 0;
  if (colon == std::string_view::npos || colon == 0 || !ParseInt(text.substr(colon + 1), port) ||
      port <= 0 || port > 65535) {
    return false;
  }
  options.host = std::string(text.substr(0, colon));
  options.port = static_cast<std::uint16_t>(port);
  return true;
}

// Reads the value of a bot option; false when it is malformed.
bool ParseBotValue(std::string_view flag, std::string_view value, BotOptions& options) {
  int number = 0;
  if (flag == "--connect") return ParseConnect(value, options);
  if (flag == "--side") {
    if (value != "player1" && value != "player2") return false;
    options.side = std::string(value);
    return true;
  }
  if (flag == "--username") {
    options.username = std::string(value);
    // The name is stored before this test, but a false result makes the caller drop the options as
    // a whole, so an empty name never gets out.
    return !value.empty();
  }
  if (flag == "--season") return ParseInt(value, options.season);
  if (flag == "--timeout") {
    if (!ParseInt(value, number) || number <= 0) return false;
    // The limit is kept with the bot's options even when the run uses --backend, as both kinds of
    // bot run share the flag.
    options.timeout = number;
    return true;
  }
  return false;
}

// Splits at the first small "x": "1280x720" gives 1280 and 720, while "1280x720x2" fails because
// "720x2" is not a number. Each side must lie within 1 to 16384, and nothing is stored unless both
// do.
bool ParseSize(std::string_view text, ScreenshotOptions& options) {
  std::size_t cross = text.find('x');
  int width = 0, height = 0;
  if (cross == std::string_view::npos || !ParseInt(text.substr(0, cross), width) ||
      !ParseInt(text.substr(cross + 1), height) || width <= 0 || height <= 0 || width > 16384 ||
      height > 16384) {
    return false;
  }
  options.width = width;
  options.height = height;
  return true;
}

// Reads the value of a screenshot option; false when it is malformed.
bool ParseScreenshotValue(std::string_view flag, std::string_view value, ScreenshotOptions& options) {
  // An empty path later means that no screenshot was asked for, so an empty value can't be let
  // through.
  if (value.empty()) return false;
  if (flag == "--screenshot") {
    options.path = std::string(value);
    return true;
  }
  if (flag == "--scene") {
    options.scene = std::string(value);
    return true;
  }
  if (flag == "--size") return ParseSize(value, options);
  // At least one frame is needed, since the last one rendered becomes the picture.
  if (flag == "--frames") return ParseInt(value, options.frames) && options.frames > 0;
  return false;
}

// Must name the same flags as ParseScreenshotValue: one listed here but not handled there would be
// rejected as a bad value.
bool IsScreenshotValueFlag(std::string_view flag) {
  return flag == "--screenshot" || flag == "--scene" || flag == "--size" || flag == "--frames";
}

// Reads the value of a full-road option; false when it is malformed.
bool ParseRoadValue(std::string_view flag, std::string_view value, RoadOptions& options) {
  // An empty text stands for "not given" in the combination checks, so it is refused for all of
  // these flags.
  if (value.empty()) return false;
  if (flag == "--backend") options.backend = std::string(value);
  if (flag == "--settings") options.settingsFile = std::string(value);
  if (flag == "--login") options.login = std::string(value);
  // Zero is a valid count here, unlike the frames of a screenshot: it stops in the menu without
  // playing.
  if (flag == "--matches") return ParseInt(value, options.matches) && options.matches >= 0;
  // A flag that none of the tests knows would also arrive here and be accepted, so callers must
  // ask IsRoadValueFlag first. A flag added there needs its own line above.
  return true;
}

bool IsRoadValueFlag(std::string_view flag) {
  return flag == "--backend" || flag == "--settings" || flag == "--login" || flag == "--matches";
}

bool IsBotValueFlag(std::string_view flag) {
  return flag == "--connect" || flag == "--side" || flag == "--username" || flag == "--season" ||
         flag == "--timeout";
}

}  // namespace

// Stops at the first problem and returns it as the error. When a flag with a value is repeated,
// the last value stays.
Result<ClientOptions> ParseClientOptions(int argc, char** argv) {
  ClientOptions options;
  bool screenshot_details = false;  // --scene, --size or --frames given
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help") {
      // Does not end the parse: the remaining arguments and the combination rules are still
      // checked, so "--help --bogus" is an error.
      options.help = true;
    } else if (argument == "--headless") {
      options.headless = true;
    } else if (argument == "--bot") {
      options.bot = true;
    } else if (argument == "--tour") {
      options.tour = true;
    } else if (argument == "--screenshots") {
      // The next argument is checked before it is taken, so a flag at the end of the line gives an
      // error instead of reading past argv.
      if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
        return MakeError("--screenshots needs a directory");
      }
      options.tourPictures = argv[++i];
    } else if (argument == "--credential-stdin") {
      options.bot_options.credentialFromStdin = true;
    } else if (argument == "--password-stdin") {
      options.road_options.passwordFromStdin = true;
    } else if (IsRoadValueFlag(argument)) {
      // The value is read at i + 1 and skipped only on success, so the message can still name the
      // flag.
      if (i + 1 >= argc || !ParseRoadValue(argument, argv[i + 1], options.road_options)) {
        return MakeError("bad value for " + std::string(argument));
      }
      ++i;
    } else if (argument == "--url") {
      if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) return MakeError("--url needs a link");
      options.deepLink = argv[++i];
    } else if (argument == "--data-dir") {
      if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
        return MakeError("--data-dir needs a directory");
      }
      options.dataDirectory = argv[++i];
    } else if (IsScreenshotValueFlag(argument)) {
      if (i + 1 >= argc || !ParseScreenshotValue(argument, argv[i + 1], options.screenshot)) {
        return MakeError("bad value for " + std::string(argument));
      }
      // The flag --screenshot itself doesn't count as a detail. This way "--size 800x600" alone
      // can be told apart from a complete request, whichever order they come in.
      screenshot_details = screenshot_details || argument != "--screenshot";
      ++i;
    } else if (IsBotValueFlag(argument)) {
      if (i + 1 >= argc || !ParseBotValue(argument, argv[i + 1], options.bot_options)) {
        return MakeError("bad value for " + std::string(argument));
      }
      ++i;
    } else {
      return MakeError("unknown option '" + std::string(argument) + "'");
    }
  }
  // A bot run must name its data directory, while a window client may fall back to the default
  // one.
  if (options.bot && (!options.headless || options.dataDirectory.empty())) {
    return MakeError("--bot needs --headless and --data-dir DIR");
  }
  if (options.tour && (!options.headless || options.bot || options.dataDirectory.empty())) {
    return MakeError("--tour needs --headless and --data-dir DIR, without --bot");
  }
  // A picture folder without a tour would have no effect, so it is reported instead of ignored.
  if (!options.tourPictures.empty() && !options.tour) {
    return MakeError("--screenshots goes with --tour");
  }
  const RoadOptions& road = options.road_options;
  // The two roads to a match exclude each other: one points at a match server, the other signs in
  // and finds a match through the back-end. A --settings file is not part of this test.
  if (options.HandPointedBot() && (!road.backend.empty() || !road.login.empty())) {
    return MakeError("--connect and --backend/--login do not go together");
  }
  // The password has no option that takes it as a value, because a command line can be seen in the
  // system's process list. The reverse, --password-stdin without a login, passes.
  if (!road.login.empty() && !road.passwordFromStdin) {
    return MakeError("--login needs --password-stdin");
  }
  if (screenshot_details && options.screenshot.path.empty()) {
    return MakeError("--scene, --size and --frames go with --screenshot FILE");
  }
  // A port other than 0 shows that --connect was given, as the parser never stores 0.
  if (options.headless && !options.bot && options.bot_options.port != 0) {
    return MakeError("--connect without --bot plays in the window: it does not go with --headless");
  }
  // This also rules out --screenshot with --tour, since a tour had to be headless to get this far.
  if (!options.screenshot.path.empty() && (options.headless || options.bot)) {
    return MakeError("--screenshot renders pictures: it does not go with --headless or --bot");
  }
  return options;
}

}  // namespace zelvaro
