#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/base/Result.h"
#include "match/Role.h"

namespace zelvaro {

// How one `zelvaro-match` process runs its match.
struct MatchServerSettings {
  std::uint16_t port = 7777;      // UDP port to listen on; 0 picks a free one
  int matchSeconds = 100;         // match length
  int pregameSeconds = 15;        // longest wait for both players after the start
  double exitGraceSeconds = 3.0;  // real seconds between the end of the match and the exit
  int reconnectSeconds = 20;      // a dropped phone's side is held this long mid-match
  std::string matchId;            // what the join tokens must name
  bool secretFromStdin = false;   // read the per-match secret from the first line of stdin
  std::string secret;             // the per-match join-token secret; empty: no tokens needed
  std::string reportUrl;          // where the signed end of the match is posted; empty: nowhere
  std::optional<Role> botSide;    // the side the server plays itself with its bot; none: two phones
  std::string metricsListen;      // "host:port" serving "/metrics"; empty: no metrics
  bool help = false;
};

// The environment variable that may hold the per-match secret. Secrets never travel on the
// command line, where every local user can read them.
inline constexpr std::string_view kMatchSecretVariable = "ZELVARO_MATCH_SECRET";
// The back-end's match-end address ("http://host:port/match/end"), set by the launcher or the
// fleet's pod template.
inline constexpr std::string_view kMatchReportUrlVariable = "ZELVARO_MATCH_REPORT_URL";

// Reads "--port P", "--match-seconds S", "--pregame-seconds S", "--exit-grace S",
// "--reconnect-seconds S", "--match-id ID", "--bot-side player1|player2", "--metrics-port P"
// (loopback), "--metrics-listen HOST:PORT", "--secret-stdin" and "--help"; the secret comes
// from `environment` of kMatchSecretVariable unless "--secret-stdin" asks the caller to read it.
Result<MatchServerSettings> ParseMatchServerSettings(
    const std::vector<std::string_view>& arguments,
    const std::function<std::optional<std::string>(std::string_view)>& environment);

// The side a "--bot-side" value or a fleet allocation names: exactly "player1" or "player2".
Result<Role> ParseBotSide(std::string_view text);

// The first line of the standard input's text without its line end.
std::string FirstLine(std::string_view text);

extern const char* const kMatchServerUsage;

}  // namespace zelvaro
