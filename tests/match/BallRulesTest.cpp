/*
 * Checks the ball's speed limits and no-ball rectangles as plain functions on positions and
 * velocities. The rectangle rule carries a SafePoint from call to call: a step outside the
 * rectangles updates it, and a step inside uses it to put the ball back, so the order of calls
 * matters in these tests.
 */
#include "match/rules/BallSpeedLimits.h"
#include "match/rules/NoBallRectangles.h"

#include <gtest/gtest.h>

namespace zelvaro::rules {
namespace {

void ExpectNear(Vector2 actual, Vector2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 0.01f);
  EXPECT_NEAR(actual.y, expected.y, 0.01f);
}

TEST(BallSpeedLimits, cap_the_speed_first_and_then_the_vertical_part) {
  struct Case {
    Vector2 in, out;
  };
  // (20, 20) has speed 28.3 and is scaled to (17.68, 17.68) before y is cut to 11. Limiting y
  // first would give (20, 11), already under 25, and x would stay at 20.
  for (Case c : {Case{{30, 0}, {25, 0}}, Case{{0, -20}, {0, -11}}, Case{{20, 20}, {17.68f, 11}},
                 Case{{3, 4}, {3, 4}}, Case{{0, 11}, {0, 11}}, Case{{-5, 12}, {-5, 11}}}) {
    ExpectNear(LimitBallVelocity(c.in, 25, 11), c.out);
  }
}

NoBallSettings OneRectangle() {
  NoBallSettings settings;
  settings.forbidden1 = {{2, 0}, {1, 1}};  // x 1.5..2.5, y -0.5..0.5
  return settings;
}

TEST(NoBallRectangles, only_active_rectangles_count_and_edges_are_inside) {
  NoBallSettings settings = OneRectangle();
  EXPECT_TRUE(InsideForbidden(settings, {1.5f, 0.5f}));
  EXPECT_TRUE(InsideForbidden(settings, {2.5f, -0.5f}));
  EXPECT_FALSE(InsideForbidden(settings, {2.51f, 0}));
  EXPECT_FALSE(InsideForbidden(settings, {0, 0}));  // the zero-size second one is inactive

  // The centre is inside even this tiny rectangle, so the refusal comes from its size being too
  // small to count.
  settings.forbidden1.size = {0.005f, 0.005f};
  EXPECT_FALSE(InsideForbidden(settings, {2, 0}));
  settings = OneRectangle();
  settings.useForbiddenAreas = false;
  EXPECT_FALSE(InsideForbidden(settings, {2, 0}));
}

TEST(NoBallRectangles, a_ball_entering_moving_right_goes_back_behind_the_last_safe_point) {
  NoBallSettings settings = OneRectangle();
  SafePoint safe;
  // A fresh SafePoint has no earlier position to return to, so the first call gives no correction
  // even inside the rectangle.
  EXPECT_FALSE(ApplyNoBallRectangles(settings, safe, {2, 0}, {10, 0}));  // first step: initialise
  safe = {};
  EXPECT_FALSE(ApplyNoBallRectangles(settings, safe, {1.3f, 0}, {10, 0}));
  EXPECT_EQ(safe.lastSafePos, (Vector2{1.3f, 0}));

  auto expelled = ApplyNoBallRectangles(settings, safe, {1.5f, 0}, {10, 0});
  ASSERT_TRUE(expelled);
  // The ball goes 0.05 behind the stored 1.3, against its movement, which gives 1.25. Its velocity
  // is reversed and multiplied by 0.6, so 10 becomes -6.
  ExpectNear(expelled->position, {1.25f, 0});
  ExpectNear(expelled->velocity, {-6, 0});
  EXPECT_EQ(safe.lastSafePos, (Vector2{1.3f, 0}));
}

TEST(NoBallRectangles, a_resting_ball_is_put_on_the_safe_point_and_bounce_is_clamped) {
  NoBallSettings settings = OneRectangle();
  settings.bounceBackFactor = 3;
  SafePoint safe{{1.0f, 0}, true};
  // At speed 0.005 there is no useful direction to back off in, so the ball lands exactly on the
  // stored point.
  auto still = ApplyNoBallRectangles(settings, safe, {2, 0}, {0.005f, 0});
  ASSERT_TRUE(still);
  EXPECT_EQ(still->position, (Vector2{1.0f, 0}));

  auto fast = ApplyNoBallRectangles(settings, safe, {2, 0}, {0, -4});
  ASSERT_TRUE(fast);
  ExpectNear(fast->position, {1.0f, 0.05f});
  // A factor of 3 is held to 1, so -4 comes back as 4 and not 12; below, -1 is held to 0 and stops
  // the ball.
  ExpectNear(fast->velocity, {0, 4});

  settings.bounceBackFactor = -1;
  ExpectNear(ApplyNoBallRectangles(settings, safe, {2, 0}, {0, -4})->velocity, {0, 0});
}

}  // namespace
}  // namespace zelvaro::rules
