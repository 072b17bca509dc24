/*
 * Pins the rules of match search with fixed tables: the order in which leagues are tried, the
 * length of a poll, and the choice of a lookup row.
 */
#include <gtest/gtest.h>

#include "matchmaking/MatchPortFetcher.h"
#include "matchmaking/SearchOrder.h"

namespace zelvaro {
namespace {

TEST(SearchOrder, starts_with_the_players_league_in_the_fixed_rows) {
  struct Case {
    int start;
    std::array<int, 4> order;
  };
  // League 4 counts down instead of wrapping round to 1. The starts 0 and 9 lie outside the
  // leagues and act like 1 and 4.
  for (const Case& c : {Case{0, {1, 2, 3, 4}}, Case{1, {1, 2, 3, 4}}, Case{2, {2, 3, 4, 1}},
                        Case{3, {3, 4, 1, 2}}, Case{4, {4, 3, 2, 1}}, Case{9, {4, 3, 2, 1}}}) {
    EXPECT_EQ(rules::LeagueSearchOrder(c.start), c.order) << c.start;
  }
}

// The smaller argument wins, then is held in range: 0.2 becomes 1 and 45 becomes 30. For 2.5 the
// result is 3, so the fraction is not cut off.
TEST(SearchOrder, poll_time_outs_follow_the_window_within_one_to_thirty_seconds) {
  EXPECT_EQ(rules::PollTimeoutSeconds(5, 5), 5);
  EXPECT_EQ(rules::PollTimeoutSeconds(5, 2), 2);
  EXPECT_EQ(rules::PollTimeoutSeconds(5, 0.2f), 1);
  EXPECT_EQ(rules::PollTimeoutSeconds(60, 45), 30);
  EXPECT_EQ(rules::PollTimeoutSeconds(2.5f, 9), 3);
}

TEST(MatchPortFetcher, the_lookup_row_follows_select_mode_then_online_mode) {
  EXPECT_EQ(MatchPortFetcher::LookupRow(1, 0), 1);
  EXPECT_EQ(MatchPortFetcher::LookupRow(1, 1), 2);
  EXPECT_EQ(MatchPortFetcher::LookupRow(1, 7), 2);
  EXPECT_EQ(MatchPortFetcher::LookupRow(2, 0), 0);
  EXPECT_EQ(MatchPortFetcher::LookupRow(0, 1), 0);
}

}  // namespace
}  // namespace zelvaro
