/*
 * Pins the experience curve and the level state built on it: StartingLevel clamps stored values
 * without spending experience, and AddExperience or CarryLevel then turns experience into levels.
 */
#include "progression/rules/LevelCurve.h"

#include <gtest/gtest.h>

namespace zelvaro::rules {
namespace {

const LevelCurveSettings kCurve;

TEST(LevelCurve, the_need_of_each_level_follows_the_quadratic_curve) {
  struct Case {
    int level, need;
  };
  // The need is 300 + 8 x level x level, with the level held to 1..200 first: 5 gives 300 + 200 =
  // 500, and -4 counts as level 1.
  for (Case c : {Case{1, 308}, {2, 332}, {3, 372}, {5, 500}, {10, 1100}, {50, 20300},
                 {100, 80300}, {200, 320300}, {0, 308}, {-4, 308}, {999, 320300}}) {
    EXPECT_EQ(HpNeedForLevel(c.level, kCurve), c.need) << c.level;
  }
  // The need is held between 1 and the int maximum: -1000 + 25 would be negative, and 40000 x
  // 1,000,000 would overflow.
  EXPECT_EQ(HpNeedForLevel(5, {200, -1000, 1}), 1);
  EXPECT_EQ(HpNeedForLevel(200, {200, 0, 1'000'000}), 2'147'483'647);
}

TEST(LevelCurve, experience_carries_into_levels) {
  struct Case {
    int level, hp, add;
    int wantLevel, wantHp, wantGained;
  };
  // 700 from level 1 pays 308, then 332, and leaves 60 in level 3. At level 200 the excess is cut
  // to the full need.
  for (Case c : {Case{1, 300, 20, 2, 12, 1}, Case{1, 0, 700, 3, 60, 2}, Case{1, 5, 0, 1, 5, 0},
                 Case{1, 5, -40, 1, 5, 0}, Case{199, 0, 700000, 200, 320300, 1},
                 Case{200, 320000, 5000, 200, 320300, 0}}) {
    LevelState state = StartingLevel(c.level, c.hp, kCurve);
    EXPECT_EQ(AddExperience(state, c.add, kCurve), c.wantGained) << c.level << "+" << c.add;
    EXPECT_EQ(state.level, c.wantLevel);
    EXPECT_EQ(state.hp, c.wantHp);
  }
}

TEST(LevelCurve, stored_values_out_of_range_are_clamped_at_start) {
  EXPECT_EQ(StartingLevel(0, 10, kCurve).level, 1);
  EXPECT_EQ(StartingLevel(250, 10, kCurve).level, 200);
  EXPECT_EQ(StartingLevel(3, -90, kCurve).hp, 0);
  LevelState restored = StartingLevel(1, 700, kCurve);
  EXPECT_EQ(CarryLevel(restored, kCurve), 2);
  EXPECT_EQ(restored.level, 3);
  EXPECT_EQ(restored.hpMax, 372);
  LevelState top = StartingLevel(250, 999999, kCurve);
  EXPECT_EQ(CarryLevel(top, kCurve), 0);
  EXPECT_EQ(top.hp, 320300);
  EXPECT_EQ(ShownExperience({4, 9000, 0}, kCurve), 428);
  EXPECT_EQ(ShownExperience({4, -3, 0}, kCurve), 0);
}

}  // namespace
}  // namespace zelvaro::rules
