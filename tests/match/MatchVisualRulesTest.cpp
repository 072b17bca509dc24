// The phone-side picture rules: the net's wobble, the kick arrow's turn, the head's expression,
// where the ball strikes a head or a goal's roof, and the head-squeeze countdown.

#include <gtest/gtest.h>

#include <cmath>

#include "match/screen/VisualRules.h"

namespace zelvaro::visuals {
namespace {

// Steps through one wobble of 0.6 s in steps of 0.01 s: the size of each skew is held to the limit
// of 0.5, and its sign tells which way the net swings.
TEST(MatchVisualRules, a_net_wobble_swings_decays_and_ends_flat) {
  EXPECT_EQ(NetWobbleSkew(0, 0.6f, 0.5f, 12, 1), 0);
  float largest = 0;
  int turns = 0;
  float last = 0;
  for (float t = 0.01f; t < 0.6f; t += 0.01f) {
    const float skew = NetWobbleSkew(t, 0.6f, 0.5f, 12, 1);
    EXPECT_LE(std::abs(skew), 0.5f);
    largest = std::max(largest, std::abs(skew));
    // A turn is a change of sign between neighbouring samples. The test on last keeps the starting
    // zero from counting as a turn when the first skew is negative.
    if ((skew < 0) != (last < 0) && last != 0) ++turns;
    last = skew;
  }
  EXPECT_GT(largest, 0.2f);
  EXPECT_GE(turns, 2) << "it swings back and forth";
  EXPECT_EQ(NetWobbleSkew(0.6f, 0.6f, 0.5f, 12, 1), 0) << "flat at the end";
  EXPECT_EQ(NetWobbleSkew(5, 0.6f, 0.5f, 12, 1), 0);
  EXPECT_EQ(NetWobbleSkew(0.1f, 0, 0.5f, 12, 1), 0) << "no duration, no wobble";
  // Reversing the direction mirrors the swing without changing its size.
  EXPECT_FLOAT_EQ(NetWobbleSkew(0.1f, 0.6f, 0.5f, 12, -1), -NetWobbleSkew(0.1f, 0.6f, 0.5f, 12, 1));
}

TEST(MatchVisualRules, the_kick_arrow_lies_flat_far_off_and_turns_up_close) {
  struct Case {
    int side;
    float ahead;
    float degrees;
  };
  // Close up, the arrow stands at 90 for both sides. Far off, side 1 ends at 180 and side 2 at 0,
  // since they attack opposite ways, and 0.925 falls halfway, at 135 or 45. A ball behind, at -1,
  // counts as close.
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
  // The head is at x 0, so the sign of ballX alone puts the ball before or behind it, mirrored for
  // side 2. The rows with two flags fix the order: laughing or crying wins over the frozen head's
  // "hit".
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

TEST(MatchVisualRules, a_head_struck_in_the_air_shows_the_hit_face_over_everything) {
  // The last argument says the head was struck. It wins even with laughing and crying both set,
  // and without it the third call falls back to "cry".
  EXPECT_EQ(HeadExpression(true, 0, 1, false, false, false, true), "hit");
  EXPECT_EQ(HeadExpression(true, 0, 1, false, true, true, true), "hit");
  EXPECT_EQ(HeadExpression(false, 0, 1, false, false, true, false), "cry");
}

TEST(MatchVisualRules, the_ball_touches_a_head_at_its_point_nearest_the_head) {
  // The radii 0.3 and 0.6 touch up to 0.9 apart, and these centres are 0.8 apart. The contact lies
  // one ball radius from the ball's centre towards the head: 1.0 - 0.3 = 0.7 here, and 0.8 - 0.3 =
  // 0.5 from the side.
  const std::optional<Vector2> above = HeadContact({0, 1.0f}, 0.3f, {0, 0.2f}, 0.6f);
  ASSERT_TRUE(above.has_value());
  EXPECT_NEAR(above->x, 0, 1e-5);
  EXPECT_NEAR(above->y, 0.7f, 1e-5) << "the bottom of the ball";
  const std::optional<Vector2> beside = HeadContact({0.8f, 0.2f}, 0.3f, {0, 0.2f}, 0.6f);
  ASSERT_TRUE(beside.has_value());
  EXPECT_NEAR(beside->x, 0.5f, 1e-5);
  EXPECT_FALSE(HeadContact({0.95f, 0.2f}, 0.3f, {0, 0.2f}, 0.6f).has_value()) << "apart";
  // The centres are only about 0.78 apart, so distance alone would report a touch; the ball's low
  // position rules it out.
  EXPECT_FALSE(HeadContact({0.5f, -0.4f}, 0.3f, {0, 0.2f}, 0.6f).has_value())
      << "a ball on the ground against the chin";
}

TEST(MatchVisualRules, the_ball_touches_a_goals_roof_from_above_in_front_and_below) {
  const GoalDef goal;  // goal line at 8.6, crossbar underside -0.2, roof top 0 rising to 0.6
  struct Case {
    Vector2 ball;
    int net;
    const char* where;
  };
  // The result is the goal's side, 1 for right and -1 for left, or 0 for no touch. With a radius
  // of 0.3, the ball at x 8.3 just reaches the goal line at 8.6, and the one at y -0.5 just
  // reaches the underside at -0.2, while at y -1.5 its top is a whole unit lower.
  for (Case c : {Case{{9.2f, 0.6f}, 1, "resting on the right roof"},
                 Case{{-9.2f, 0.6f}, -1, "resting on the left roof"},
                 Case{{9.2f, 1.5f}, 0, "high above it"},
                 Case{{8.3f, -0.1f}, 1, "against the crossbar's front"},
                 Case{{9.4f, -0.5f}, 1, "under the crossbar, inside the goal"},
                 Case{{9.4f, -1.5f}, 0, "deep in the goal"},
                 Case{{5, 0}, 0, "on the pitch"}}) {
    EXPECT_EQ(NetTouchedByBall(c.ball, 0.3f, goal, 9.9f), c.net) << c.where;
  }
}

TEST(MatchVisualRules, the_squeeze_countdown_runs_from_full_to_empty) {
  // After 2.5 of 10 seconds a quarter is gone, leaving 0.75; at 12 the fill stays at 0 and does
  // not go negative.
  for (auto [elapsed, fill] : {std::pair{0.0f, 1.0f}, std::pair{2.5f, 0.75f}, std::pair{10.0f, 0.0f},
                               std::pair{12.0f, 0.0f}}) {
    EXPECT_FLOAT_EQ(SqueezeFill(elapsed, 10), fill) << elapsed;
  }
  EXPECT_EQ(SqueezeFill(1, 0), 0) << "no duration: empty at once";
}

}  // namespace
}  // namespace zelvaro::visuals
