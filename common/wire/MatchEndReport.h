#pragma once

#include "common/base/JsonRecord.h"
#include "common/base/Result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zelvaro::wire {

// What a match server tells the back-end when its match is over, signed under the match's
// secret so that nobody else can end a match or change its score. `reason` is "finished" (the
// clock ran out) or "no_players" (the pre-match wait expired without both players).
struct MatchEndReport {
  std::string match_id;
  int score1 = 0;
  int score2 = 0;
  std::string reason;
  std::int64_t sent_at = 0;  // Unix seconds; the back-end refuses reports far from its clock
  std::string mac;           // MatchEndMac of the members above
  ZELVARO_JSON_FIELDS(match_id, score1, score2, reason, sent_at, mac)
};

struct MatchEndAnswer {
  std::string status;  // "success"
  ZELVARO_JSON_FIELDS(status)
};

inline constexpr const char* kMatchEndPath = "/match/end";
// How far a report's sent_at may be from the back-end's clock, either way.
inline constexpr std::int64_t kMatchEndReportSkewSeconds = 300;

// The MAC over every member but mac itself.
std::string MatchEndMac(const MatchEndReport& report, std::string_view secret);
// The report with its mac member set.
MatchEndReport SignMatchEndReport(MatchEndReport report, std::string_view secret);
// Well formed, signed under secret and sent within the allowed skew of now (Unix seconds).
// Errors say which check failed and never repeat the secret.
Result<void> VerifyMatchEndReport(const MatchEndReport& report, std::string_view secret,
                                  std::int64_t now);

}  // namespace zelvaro::wire
