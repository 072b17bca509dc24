/*
 * Checks the rules of a kick: its acceptance, reach, force and cooldown. EvaluateKick goes through
 * a filled-in KickConditions and returns the verdict of the first condition that fails. Reach
 * takes three steps: IsAheadOfPlayer finds the ball's side, ComputeDynamicKickThreshold turns that
 * into a distance, and IsInKickRange compares the positions with it.
 */
#include "match/rules/KickAcceptance.h"
#include "match/rules/KickForce.h"
#include "match/rules/KickReach.h"

#include <gtest/gtest.h>

namespace zelvaro::rules {
namespace {

// A state in which nothing blocks the kick; the lock ended at 9 and it is now 10. Tests break
// single fields of a fresh copy, so a refusal can be traced to the field they changed.
KickConditions AllPass() {
  return {.ballBodyExists = true,
          .ballSimulated = true,
          .kickerGiven = true,
          .headSqueezed = false,
          .ballInForbiddenArea = false,
          .now = 10.0,
          .kickLockUntil = 9.0,
          .kickerHasController = true,
          .inKickRange = true};
}

TEST(KickAcceptance, refuses_at_the_first_failing_condition_in_order) {
  EXPECT_EQ(EvaluateKick(AllPass()), KickVerdict::Accepted);
  struct Case {
    void (*breakIt)(KickConditions&);
    KickVerdict verdict;
  };
  const Case cases[] = {
      {[](KickConditions& c) { c.ballBodyExists = false; }, KickVerdict::BallFrozenOrMissing},
      {[](KickConditions& c) { c.ballSimulated = false; }, KickVerdict::BallFrozenOrMissing},
      {[](KickConditions& c) { c.kickerGiven = false; }, KickVerdict::NoKicker},
      {[](KickConditions& c) { c.headSqueezed = true; }, KickVerdict::HeadSqueeze},
      {[](KickConditions& c) { c.ballInForbiddenArea = true; }, KickVerdict::BallInForbiddenArea},
      {[](KickConditions& c) { c.kickLockUntil = 10.01; }, KickVerdict::Locked},
      {[](KickConditions& c) { c.kickerHasController = false; }, KickVerdict::NoController},
      {[](KickConditions& c) { c.inKickRange = false; }, KickVerdict::OutOfReach},
  };
  for (const Case& c : cases) {
    KickConditions conditions = AllPass();
    c.breakIt(conditions);
    EXPECT_EQ(EvaluateKick(conditions), c.verdict) << KickVerdictName(c.verdict);
  }
  // Two conditions fail at once here, which shows the order: the frozen ball is reported before
  // the lock.
  KickConditions frozenAndLocked = AllPass();
  frozenAndLocked.ballSimulated = false;
  frozenAndLocked.kickLockUntil = 11;
  EXPECT_EQ(EvaluateKick(frozenAndLocked), KickVerdict::BallFrozenOrMissing);
}

TEST(KickAcceptance, the_lock_ends_exactly_at_its_time) {
  KickConditions conditions = AllPass();
  conditions.kickLockUntil = 10.0;
  EXPECT_EQ(EvaluateKick(conditions), KickVerdict::Accepted);
}

TEST(KickReach, ahead_reaches_0_9_and_behind_0_45) {
  KickReachSettings settings;
  struct Case {
    const char* tag;
    float playerX, ballX;
    bool ahead;
    bool reached;
  };
  // Player1 faces negative x and player2 positive x. A ball 0.6 away lies between the two limits,
  // so it is reached ahead but not behind. Balls at exactly 0.9 ahead and 0.45 behind are still
  // reached, and an unknown tag never counts as ahead.
  for (Case c : {Case{"player1", 0, -0.6f, true, true}, Case{"player1", 0, 0.6f, false, false},
                 Case{"player2", 0, 0.6f, true, true}, Case{"player2", 0, -0.6f, false, false},
                 Case{"player2", 0, 0.9f, true, true}, Case{"player2", 0, -0.45f, false, true},
                 Case{"referee", 0, -0.6f, false, false}}) {
    bool ahead = IsAheadOfPlayer(c.tag, c.playerX, c.ballX);
    EXPECT_EQ(ahead, c.ahead) << c.tag << " " << c.ballX;
    float threshold = ComputeDynamicKickThreshold(settings, ahead);
    EXPECT_EQ(IsInKickRange({c.playerX, 0}, {c.ballX, 0}, threshold), c.reached)
        << c.tag << " " << c.ballX;
  }
  // Both axes count: 0.6 and 0.7 are each below 0.9, but together they give a distance of about
  // 0.92.
  EXPECT_FALSE(IsInKickRange({0, 0}, {0.6f, 0.7f}, 0.9f));
}

TEST(KickForce, close_balls_fly_high_and_balls_at_the_edge_get_a_tenth_of_the_lift) {
  struct Case {
    float ahead, factor;
  };
  // The lift is full up to 0.15 and a tenth from 1.7 on. Halfway between, at 0.925, the factor is
  // halfway too, (1 + 0.1) / 2 = 0.55.
  for (Case c : {Case{-1, 1}, Case{0, 1}, Case{0.15f, 1}, Case{0.925f, 0.55f}, Case{1.7f, 0.1f},
                 Case{3, 0.1f}}) {
    EXPECT_NEAR(HighKickForce(-6, 10, c.ahead).y, 10 * c.factor, 1e-4) << c.ahead;
    EXPECT_FLOAT_EQ(HighKickForce(-6, 10, c.ahead).x, -6);
  }
  EXPECT_EQ(GroundKickForce(-9.6f), (Vector2{-9.6f, 0}));
  // The sign follows the player's direction: the ball at 4.2 is 0.8 ahead of player1 at 5, but 0.8
  // behind player2.
  EXPECT_FLOAT_EQ(AttackDistance("player1", 5, 4.2f), 0.8f);
  EXPECT_FLOAT_EQ(AttackDistance("player2", 5, 4.2f), -0.8f);
}

TEST(KickForce, a_kick_command_within_the_cooldown_is_ignored) {
  EXPECT_FALSE(PassesKickCooldown(10.1, 10.0, 0.12));
  EXPECT_TRUE(PassesKickCooldown(10.125, 10.0, 0.12));
  // These numbers are exact in binary, so the inclusive limit is tested without rounding; 10.25 -
  // 10 is exactly the cooldown.
  EXPECT_TRUE(PassesKickCooldown(10.25, 10.0, 0.25));
  EXPECT_TRUE(PassesKickCooldown(0.5, 0.0, 0.12));
}

}  // namespace
}  // namespace zelvaro::rules
