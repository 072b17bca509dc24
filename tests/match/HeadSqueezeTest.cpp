/*
 * Checks the timer that runs while the ball touches both heads, and the lift that follows. OnStay
 * notes the touched head and adds the step time once both flags are set; ShouldLift tests the sum
 * against a limit, and OnExit or Release clears it.
 */
#include "match/rules/HeadSqueeze.h"

#include <gtest/gtest.h>

namespace zelvaro::rules {
namespace {

TEST(HeadSqueeze, time_accumulates_only_while_both_heads_touch_until_the_lift) {
  HeadSqueeze squeeze;
  EXPECT_FALSE(squeeze.OnStay("headpl1", 0.02f));
  EXPECT_FLOAT_EQ(squeeze.headSimulTime, 0);
  int steps = 0;
  while (!squeeze.ShouldLift(0.3f)) {
    // With steps at 0 the first name is headpl2, which completes the pair, so this same report
    // already adds its time.
    EXPECT_TRUE(squeeze.OnStay(steps % 2 ? "headpl1" : "headpl2", 0.02f));
    ++steps;
  }
  // 0.3 s of 0.02 s steps, or one step more where float sums fall just short.
  EXPECT_GE(steps, 15);
  EXPECT_LE(steps, 16);
  EXPECT_TRUE(squeeze.BothTouching());
  squeeze.Release();
  EXPECT_FALSE(squeeze.BothTouching());
  EXPECT_FLOAT_EQ(squeeze.headSimulTime, 0);
  EXPECT_FLOAT_EQ(LiftedBallPosition({1, -2}, 1.2f).y, -0.8f);
  EXPECT_FLOAT_EQ(LiftedBallPosition({1, -2}, 1.2f).x, 1);
}

TEST(HeadSqueeze, any_stay_report_adds_time_once_both_touch_and_leaving_resets_it) {
  HeadSqueeze squeeze;
  squeeze.OnStay("headpl1", 0.02f);
  squeeze.OnStay("headpl2", 0.02f);
  EXPECT_TRUE(squeeze.OnStay("LeftNet", 0.02f));
  // The report that completes the pair counts too: 0.02 from headpl2 and 0.02 from LeftNet.
  EXPECT_FLOAT_EQ(squeeze.headSimulTime, 0.04f);

  EXPECT_FALSE(squeeze.OnExit("LeftNet"));  // both still touch: nothing to reset
  EXPECT_TRUE(squeeze.OnExit("headpl2"));
  EXPECT_FLOAT_EQ(squeeze.headSimulTime, 0);
  EXPECT_TRUE(squeeze.head1Touch);
}

}  // namespace
}  // namespace zelvaro::rules
