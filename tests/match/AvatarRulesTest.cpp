/*
 * Checks the avatar's rules as plain functions, without a world or network: card stats, back
 * walls, motion phases and the cleaning of command input. Expected values sit on or close to each
 * threshold, so a changed comparison shows up here.
 */
#include "match/rules/BackWall.h"
#include "match/rules/CardPower.h"
#include "match/rules/CommandInput.h"
#include "match/rules/MotionPhases.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace zelvaro::rules {
namespace {

TEST(CardPower, card_stats_raise_the_template_values) {
  // Template and result run speed, jumpForce, ballx, bally; the stats run speed, jump, shoot.
  // Shoot 2 is worth 3.6, moving ballx away from zero: -6 becomes -9.6 and 6 becomes 9.6, while 0
  // counts as positive.
  CardPower power = ApplyCardStats({200, 11, -6, 8}, 4, 5, 2);
  EXPECT_FLOAT_EQ(power.speed, 202);
  EXPECT_FLOAT_EQ(power.jumpForce, 11.2f);
  EXPECT_FLOAT_EQ(power.ballx, -9.6f);
  EXPECT_FLOAT_EQ(power.bally, 11.6f);
  EXPECT_FLOAT_EQ(ApplyCardStats({200, 11, 6, 8}, 0, 0, 2).ballx, 9.6f);
  EXPECT_FLOAT_EQ(ApplyCardStats({200, 11, 0, 8}, 0, 0, 1).ballx, 1.8f);
}

TEST(BackWall, each_side_is_held_at_its_own_wall_only) {
  struct Case {
    const char* role;
    float x;
    std::optional<float> snappedX;
  };
  // Exactly 8.5 is still allowed; only beyond it does a snap come back, with y kept. A role that
  // is neither side is held at both walls.
  for (Case c : {Case{"player1", 8.7f, 8.5f}, Case{"player1", 8.5f, std::nullopt},
                 Case{"player1", -9.5f, std::nullopt}, Case{"player2", -8.7f, -8.5f},
                 Case{"player2", 9.5f, std::nullopt}, Case{"other", 9.0f, 8.5f},
                 Case{"other", -9.0f, -8.5f}}) {
    auto snap = BackWallSnap(c.role, {c.x, -2});
    ASSERT_EQ(snap.has_value(), c.snappedX.has_value()) << c.role << " " << c.x;
    if (snap) {
      EXPECT_EQ(*snap, (Vector2{*c.snappedX, -2}));
    }
  }
}

TEST(BackWall, the_phone_stops_pushing_into_its_own_wall) {
  // Input is cut slightly before the 8.5 wall: 8.47 still passes and 8.49 does not. Moving away
  // from the wall stays possible.
  EXPECT_EQ(MoveInputAtWall("player1", 8.49f, 1), 0);
  EXPECT_EQ(MoveInputAtWall("player1", 8.49f, -1), -1);
  EXPECT_EQ(MoveInputAtWall("player1", 8.47f, 1), 1);
  EXPECT_EQ(MoveInputAtWall("player2", -8.48f, -1), 0);
  EXPECT_EQ(MoveInputAtWall("player2", 8.9f, 1), 1);
  EXPECT_EQ(MoveInputAtWall("player1", -8.9f, -1), -1);
}

TEST(MotionPhases, horizontal_and_vertical_phases_follow_the_velocity) {
  struct Case {
    float v;
    int headRun, vertical;
  };
  // The horizontal dead zone ends between 0.04 and 0.06, the vertical one just past 0.01, so 0.04
  // counts as standing for headRun but as rising for the vertical phase.
  for (Case c : {Case{0, 3, 0}, Case{0.04f, 3, 1}, Case{0.06f, 1, 1}, Case{-0.06f, 2, 2},
                 Case{0.01f, 3, 0}, Case{-0.011f, 3, 2}, Case{-4, 2, 2}}) {
    EXPECT_EQ(HeadRunFor(c.v), c.headRun) << c.v;
    EXPECT_EQ(VerticalPhaseFor(c.v), c.vertical) << c.v;
  }
  EXPECT_FLOAT_EQ(MoveVelocityX(200, 1, 0.02f), 4);
}

TEST(CommandInput, move_inputs_are_held_to_one_and_broken_powers_are_dropped) {
  EXPECT_EQ(SanitisedMoveInput(1), 1);
  EXPECT_EQ(SanitisedMoveInput(-250), -1);
  EXPECT_EQ(SanitisedMoveInput(std::nanf("")), 0);
  EXPECT_TRUE(IsUsablePower({202, 11.2f, -9.6f, 11.6f}));
  EXPECT_FALSE(IsUsablePower({std::numeric_limits<float>::infinity(), 11, 0, 0}));
  EXPECT_FALSE(IsUsablePower({200, 11, std::nanf(""), 0}));
}

}  // namespace
}  // namespace zelvaro::rules
