/*
 * Checks that a signed match result verifies with its own secret, and is refused after a change,
 * under another secret or too far from its sending time. Verification gets the current time as an
 * argument, so both ends of the allowed skew can be tried.
 */
#include "common/wire/MatchEndReport.h"

#include <gtest/gtest.h>

namespace zelvaro::wire {
namespace {

constexpr std::string_view kSecret = "per-match secret";
constexpr std::int64_t kNow = 1'800'000'000;

MatchEndReport Signed() { return SignMatchEndReport({"41", 3, 2, "finished", kNow, ""}, kSecret); }

TEST(MatchEndReport, a_signed_report_verifies_and_any_change_or_foreign_secret_does_not) {
  ASSERT_TRUE(VerifyMatchEndReport(Signed(), kSecret, kNow).ok());
  struct Case {
    const char* what;
    MatchEndReport report;
    std::string secret;
    std::int64_t now;
  };
  // The change is made after signing, so the mac still belongs to the old content.
  auto changed = [](auto change) {
    MatchEndReport report = Signed();
    change(report);
    return report;
  };
  // The negative score is signed as it stands, so its mac fits and the value itself must cause the
  // refusal. The two time cases lie one second outside the allowed skew.
  const Case cases[] = {
      {"another secret", Signed(), "another secret", kNow},
      {"score changed", changed([](auto& r) { r.score1 = 4; }), std::string(kSecret), kNow},
      {"other match", changed([](auto& r) { r.match_id = "42"; }), std::string(kSecret), kNow},
      {"mac cut", changed([](auto& r) { r.mac.pop_back(); }), std::string(kSecret), kNow},
      {"unknown reason", changed([](auto& r) { r.reason = "won"; }), std::string(kSecret), kNow},
      {"negative score", SignMatchEndReport({"41", -1, 2, "finished", kNow, ""}, kSecret),
       std::string(kSecret), kNow},
      {"sent long ago", Signed(), std::string(kSecret), kNow + kMatchEndReportSkewSeconds + 1},
      {"sent from the future", Signed(), std::string(kSecret), kNow - kMatchEndReportSkewSeconds - 1},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(VerifyMatchEndReport(c.report, c.secret, c.now).ok()) << c.what;
  }
}

}  // namespace
}  // namespace zelvaro::wire
