/*
 * Turns the command line and two environment variables into one MatchServerSettings.
 * ParseMatchServerSettings walks the arguments once: it handles the flags that stand alone itself
 * and hands each flag that takes a value, with the argument after it, to ApplyValueFlag, which
 * checks the value and writes the field. The first bad argument ends the parse with an error, and
 * when a flag is repeated the later value wins. The environment is read after the walk, because
 * "--secret-stdin" may stand anywhere on the line.
 */
#include "match/MatchServerSettings.h"

#include <charconv>

namespace zelvaro {

// The defaults are written out by hand here; they must be kept equal to the initial values in
// MatchServerSettings.
const char* const kMatchServerUsage =
    "usage: zelvaro-match [options]\n"
    "\n"
    "The Zelvaro match server: runs one match and exits.\n"
    "\n"
    "options:\n"
    "  --port P              UDP port to listen on (default 7777; 0 picks a free one)\n"
    "  --match-seconds S     match length in seconds (default 100)\n"
    "  --pregame-seconds S   longest wait for both players, in seconds (default 15)\n"
    "  --exit-grace S        seconds between the end of the match and the exit (default 3);\n"
    "                        up to 10 s more while a phone has not acknowledged the final\n"
    "                        state\n"
    "  --reconnect-seconds S how long a dropped phone's side is held for it mid-match\n"
    "                        (default 20; 0 releases it at once)\n"
    "  --match-id ID         the match the join tokens must name\n"
    "  --bot-side SIDE       player1 or player2: the server plays that side itself with its\n"
    "                        bot, and waits for one phone only\n"
    "  --metrics-port P      serve \"/metrics\" (Prometheus text) on TCP port P of loopback\n"
    "                        (default: no metrics)\n"
    "  --metrics-listen HOST:PORT\n"
    "                        serve \"/metrics\" on that address instead (0.0.0.0 for a\n"
    "                        scraper on another host)\n"
    "  --secret-stdin        read the per-match join-token secret from the first line of\n"
    "                        standard input (otherwise from ZELVARO_MATCH_SECRET; without a\n"
    "                        secret every client is accepted)\n"
    "                        ZELVARO_MATCH_REPORT_URL: where the signed end of the match is\n"
    "                        posted (the back-end's /match/end)\n"
    "  --help                show this text and exit\n";

namespace {

// Accepts `low` to `high` inclusive, and only when the number fills the whole text: for "80x"
// from_chars stops at the "x", so `end` falls short and the value is refused. Empty text and
// numbers too large for the type come back as an `error`, and a leading space or "+" is not
// skipped.
template <typename Number>
Result<Number> ParseNumber(std::string_view flag, std::string_view text, Number low, Number high) {
  Number value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return MakeError("zelvaro-match: " + std::string(flag) + " needs a number from " +
                     std::to_string(low) + " to " + std::to_string(high) + ", not '" +
                     std::string(text) + "'");
  }
  return value;
}

// Expects a flag that TakesValue accepts. The last branch takes "--match-id" without comparing, so
// a flag added to TakesValue alone would end up in matchId.
Result<void> ApplyValueFlag(MatchServerSettings& settings, std::string_view flag,
                            std::string_view value) {
  if (flag == "--port") {
    auto port = ParseNumber<int>(flag, value, 0, 65535);
    if (!port) return port.error();
    // The range check above keeps the port within 16 bits, so the cast loses nothing.
    settings.port = static_cast<std::uint16_t>(port.value());
  } else if (flag == "--match-seconds" || flag == "--pregame-seconds") {
    auto seconds = ParseNumber<int>(flag, value, 0, 24 * 3600);
    if (!seconds) return seconds.error();
    (flag == "--match-seconds" ? settings.matchSeconds : settings.pregameSeconds) = seconds.value();
  } else if (flag == "--reconnect-seconds") {
    auto seconds = ParseNumber<int>(flag, value, 0, 600);
    if (!seconds) return seconds.error();
    settings.reconnectSeconds = seconds.value();
  } else if (flag == "--exit-grace") {
    // Whole seconds only, although the field is a double: "2.5" is refused at the point.
    auto seconds = ParseNumber<int>(flag, value, 0, 600);
    if (!seconds) return seconds.error();
    settings.exitGraceSeconds = seconds.value();
  } else if (flag == "--metrics-port") {
    auto port = ParseNumber<int>(flag, value, 0, 65535);
    if (!port) return port.error();
    settings.metricsListen = "127.0.0.1:" + std::to_string(port.value());
  } else if (flag == "--metrics-listen") {
    // The last colon splits off the port, so a host may contain colons itself: "[::1]:9100" splits
    // at index 5. A colon at 0 means an empty host and is refused.
    const std::size_t colon = value.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
      return MakeError("zelvaro-match: --metrics-listen needs HOST:PORT, not '" +
                       std::string(value) + "'");
    }
    // Parsed for the check alone; the address is stored as it was typed.
    auto port = ParseNumber<int>(flag, value.substr(colon + 1), 0, 65535);
    if (!port) return port.error();
    settings.metricsListen = std::string(value);
  } else if (flag == "--bot-side") {
    Result<Role> side = ParseBotSide(value);
    if (!side) return side.error();
    settings.botSide = side.value();
  } else {
    settings.matchId = std::string(value);
  }
  return {};
}

// Must list the same flags as ApplyValueFlag handles.
bool TakesValue(std::string_view flag) {
  return flag == "--port" || flag == "--match-seconds" || flag == "--pregame-seconds" ||
         flag == "--exit-grace" || flag == "--reconnect-seconds" || flag == "--match-id" ||
         flag == "--bot-side" || flag == "--metrics-port" || flag == "--metrics-listen";
}

}  // namespace

Result<MatchServerSettings> ParseMatchServerSettings(
    const std::vector<std::string_view>& arguments,
    const std::function<std::optional<std::string>(std::string_view)>& environment) {
  MatchServerSettings settings;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view flag = arguments[i];
    // The walk goes on after "--help", so a bad argument behind it still gives an error.
    if (flag == "--help") {
      settings.help = true;
    } else if (flag == "--secret-stdin") {
      settings.secretFromStdin = true;
    } else if (flag == "--secret") {
      // Returns before looking at the next argument, so the message does not repeat the secret.
      return MakeError(
          "zelvaro-match: the match secret is never taken from the command line; "
          "set ZELVARO_MATCH_SECRET or pass it on standard input with "
          "--secret-stdin");
    } else if (TakesValue(flag)) {
      if (i + 1 >= arguments.size()) {
        return MakeError("zelvaro-match: " + std::string(flag) + " needs a value");
      }
      // The next argument is the value whatever it looks like: "--port --help" fails as a bad
      // number and does not ask for help.
      Result<void> applied = ApplyValueFlag(settings, flag, arguments[++i]);
      if (!applied) return applied.error();
    } else {
      return MakeError("zelvaro-match: unknown option '" + std::string(flag) + "'");
    }
  }
  // With "--secret-stdin" the variable is not looked up and `secret` stays empty for the caller to
  // fill. An unset variable also gives an empty string.
  if (!settings.secretFromStdin) settings.secret = environment(kMatchSecretVariable).value_or("");
  settings.reportUrl = environment(kMatchReportUrlVariable).value_or("");
  return settings;
}

Result<Role> ParseBotSide(std::string_view text) {
  if (text == RoleTag(Role::Player1)) return Role::Player1;
  if (text == RoleTag(Role::Player2)) return Role::Player2;
  return MakeError("zelvaro-match: the bot's side is player1 or player2, not '" +
                   std::string(text) + "'");
}

// Without a '\n' find gives npos and substr takes the whole text. One '\r' is dropped as well, so
// "abc\r\nrest" gives "abc".
std::string FirstLine(std::string_view text) {
  std::string_view line = text.substr(0, text.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return std::string(line);
}

}  // namespace zelvaro
