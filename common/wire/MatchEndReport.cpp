/*
 * A match result is turned into one signed text, and the same text is rebuilt when the result is
 * checked, so signer and verifier must agree on every byte of it.
 */
#include "common/wire/MatchEndReport.h"

#include "common/wire/MessageMac.h"

namespace zelvaro::wire {
namespace {

// The receiver must rebuild this exact text, so field order, separators and the prefix are part of
// the protocol. Match 7, score 2 to 1, finished at 1000 gives end.v1|7|2|1|finished|1000.
std::string SignedText(const MatchEndReport& report) {
  return "end.v1|" + report.match_id + "|" + std::to_string(report.score1) + "|" +
         std::to_string(report.score2) + "|" + report.reason + "|" + std::to_string(report.sent_at);
}

}  // namespace

std::string MatchEndMac(const MatchEndReport& report, std::string_view secret) {
  return MessageMac(secret, SignedText(report));
}

MatchEndReport SignMatchEndReport(MatchEndReport report, std::string_view secret) {
  report.mac = MatchEndMac(report, secret);
  return report;
}

Result<void> VerifyMatchEndReport(const MatchEndReport& report, std::string_view secret,
                                  std::int64_t now) {
  if (report.reason != "finished" && report.reason != "no_players") {
    return MakeError("match end: unknown reason");
  }
  if (report.score1 < 0 || report.score2 < 0 || report.score1 > 999 || report.score2 > 999) {
    return MakeError("match end: score out of range");
  }
  if (!MessageMacMatches(secret, SignedText(report), report.mac)) {
    return MakeError("match end: bad signature");
  }
  // Both ends are inclusive: with now at 1000, sent_at 700 and 1300 pass, 699 and 1301 fail.
  if (report.sent_at < now - kMatchEndReportSkewSeconds ||
      report.sent_at > now + kMatchEndReportSkewSeconds) {
    return MakeError("match end: sent too far from now");
  }
  return {};
}

}  // namespace zelvaro::wire
