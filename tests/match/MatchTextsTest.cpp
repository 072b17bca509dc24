/*
 * Checks the clock, banner and score strings built from plain numbers, with no match running.
 */
#include "match/rules/MatchTexts.h"

#include <gtest/gtest.h>

namespace zelvaro::rules {
namespace {

TEST(MatchTexts, clock_shows_minutes_and_seconds_of_the_non_negative_time) {
  struct Case {
    int seconds;
    const char* clock;
    const char* pregame;
  };
  // At zero and below the two clocks part: the match clock stays at 00:00 while the pregame text
  // goes blank.
  for (Case c : {Case{100, "01:40", "01:40"}, Case{9, "00:09", "00:09"}, Case{1, "00:01", "00:01"},
                 Case{0, "00:00", ""}, Case{-3, "00:00", ""}, Case{600, "10:00", "10:00"}}) {
    EXPECT_EQ(ClockText(c.seconds), c.clock) << c.seconds;
    EXPECT_EQ(PregameText(c.seconds), c.pregame) << c.seconds;
  }
}

TEST(MatchTexts, banner_shows_side_one_first_and_score_texts_mirror_per_phone) {
  EXPECT_EQ(GoalBannerText(2, 1), "گللل  2  :  1");
  // The phone's own side comes first, so 2:1 reads 1 and 2 on side two's phone.
  EXPECT_EQ(ScoreTexts(true, 2, 1), (std::pair<std::string, std::string>{"2", "1"}));
  EXPECT_EQ(ScoreTexts(false, 2, 1), (std::pair<std::string, std::string>{"1", "2"}));
}

}  // namespace
}  // namespace zelvaro::rules
