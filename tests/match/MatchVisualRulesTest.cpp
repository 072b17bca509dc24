// The phone-side picture rules: the net's wobble, the kick arrow's turn, the head's expression.

#include <gtest/gtest.h>

#include <cmath>

#include "match/screen/VisualRules.h"

namespace zelvaro::visuals {
namespace {

TEST(MatchVisualRules, a_net_wobble_swings_decays_and_ends_flat) {
  EXPECT_EQ(NetWobbleSkew(0, 0.6f, 0.5f, 12, 1), 0);
  float largest = 0;
  int turns = 0;
  float last = 0;
  for (float t = 0.01f; t < 0.6f; t += 0.01f) {
    const float skew = NetWobbleSkew(t, 0.6f, 0.5f, 12, 1);
    EXPECT_LE(std::abs(skew), 0.5f);
    largest = std::max(largest, std::abs(skew));
    if ((skew < 0) != (last < 0) && last != 0) ++turns;
    last = skew;
  }
  EXPECT_GT(largest, 0.2f);
  EXPECT_GE(turns, 2) << "it swings back and forth";
  EXPECT_EQ(NetWobbleSkew(0.6f, 0.6f, 0.5f, 12, 1), 0) << "flat at the end";
  EXPECT_EQ(NetWobbleSkew(5, 0.6f, 0.5f, 12, 1), 0);
  EXPECT_EQ(NetWobbleSkew(0.1f, 0, 0.5f, 12, 1), 0) << "no duration, no wobble";
  EXPECT_FLOAT_EQ(NetWobbleSkew(0.1f, 0.6f, 0.5f, 12, -1), -NetWobbleSkew(0.1f, 0.6f, 0.5f, 12, 1));
}

TEST(MatchVisualRules, the_kick_arrow_lies_flat_far_off_and_turns_up_close) {
  struct Case {
    int side;
    float ahead;
    float degrees;
  };
  for (Case c : {Case{1, 0.1f, 90}, Case{1, 0.925f, 135}, Case{1, 2, 180}, Case{1, -1, 90},
                 Case{2, 0.1f, 90}, Case{2, 0.925f, 45}, Case{2, 2, 0}}) {
    EXPECT_NEAR(KickArrowDegrees(c.side, c.ahead), c.degrees, 1e-3)
        << "side " << c.side << ", " << c.ahead << " ahead";
  }
}

TEST(MatchVisualRules, a_head_is_nervous_with_the_ball_behind_and_reacts_to_goals_and_freezes) {
  struct Case {
    bool sideOne;
    float ballX;
    bool frozen, laughing, crying;
    std::string_view expression;
  };
  for (Case c : {Case{true, 1, false, false, false, "nervous"},   // side 1 defends +x
                 Case{true, -1, false, false, false, "idle"},
                 Case{false, -1, false, false, false, "nervous"},
                 Case{false, 1, false, false, false, "idle"},
                 Case{true, -1, false, true, false, "laugh"},
                 Case{true, -1, false, false, true, "cry"},
                 Case{false, 1, true, false, false, "hit"},
                 Case{false, 1, true, true, false, "laugh"},
                 Case{true, 1, true, false, true, "cry"}}) {
    EXPECT_EQ(HeadExpression(c.sideOne, 0, c.ballX, c.frozen, c.laughing, c.crying), c.expression);
  }
}

}  // namespace
}  // namespace zelvaro::visuals
