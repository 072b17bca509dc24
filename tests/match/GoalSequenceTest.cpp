/*
 * Checks how a goal is detected and what the sequence after it does frame by frame. DetectGoal
 * turns a net's name into the scorer and a serve target, which ServePosition turns into a point
 * for the ball. Begin starts the sequence and returns its first actions; Advance then takes the
 * time and whether the players are grounded, and returns the actions due in that frame, which may
 * be none.
 */
#include "match/rules/GoalDetection.h"
#include "match/rules/GoalSequence.h"

#include <gtest/gtest.h>

namespace zelvaro::rules {
namespace {

TEST(GoalDetection, each_side_scores_in_its_net_and_nothing_counts_while_disarmed) {
  auto left = DetectGoal(true, "LeftNet");
  ASSERT_TRUE(left);
  EXPECT_EQ(left->scorer, Role::Player1);
  EXPECT_EQ(ServeTargetName(left->target), "right");
  auto right = DetectGoal(true, "RightNet");
  ASSERT_TRUE(right);
  EXPECT_EQ(right->scorer, Role::Player2);
  EXPECT_EQ(ServeTargetName(right->target), "left");
  EXPECT_FALSE(DetectGoal(false, "LeftNet"));
  EXPECT_FALSE(DetectGoal(true, "headpl1"));

  // The right serve point has the negative x: a goal in LeftNet serves to the right, so the ball
  // goes to x -5.4.
  Vector2 leftServe{5.4f, -1.25f}, rightServe{-5.4f, -1.25f};
  EXPECT_EQ(ServePosition(left->target, leftServe, rightServe), rightServe);
  EXPECT_EQ(ServePosition(right->target, leftServe, rightServe), leftServe);
}

// Drives a sequence frame by frame (60 frames/s) and records when each action happened.
struct SequenceRun {
  GoalSequence sequence;
  std::vector<std::pair<double, std::uint8_t>> moments;

  void Frames(double from, double to, bool grounded) {
    // The small margin drops a last frame that float sums leave a hair before the end, so
    // back-to-back calls such as 0 to 0.7 and 0.7 to 1 do not run the same moment twice.
    for (double now = from; now < to - 1e-9; now += 1.0 / 60) {
      GoalActions actions = sequence.Advance(now, grounded);
      if (!actions.Empty()) moments.emplace_back(now, actions.bits);
    }
  }
};

TEST(GoalSequence, grounded_players_freeze_at_once_then_reset_after_1_8_and_resume_after_1) {
  SequenceRun run;
  EXPECT_TRUE(run.sequence.Begin(10).Has(GoalAction::FreezeBall));
  run.Frames(10, 14, true);
  ASSERT_EQ(run.moments.size(), 3u);
  EXPECT_NEAR(run.moments[0].first, 10, 1e-9);
  GoalActions first{run.moments[0].second};
  EXPECT_TRUE(first.Has(GoalAction::FreezePlayers) && first.Has(GoalAction::TrailOff));
  EXPECT_NEAR(run.moments[1].first, 11.8, 1.0 / 60);
  EXPECT_TRUE(GoalActions{run.moments[1].second}.Has(GoalAction::ResetPositions));
  // A wait ends on the first frame at or after its time, so the lateness of both waits can add up
  // to two frames.
  EXPECT_NEAR(run.moments[2].first, 12.8, 2.0 / 60);
  GoalActions last{run.moments[2].second};
  EXPECT_TRUE(last.Has(GoalAction::TrailOn) && last.Has(GoalAction::Unfreeze) &&
              last.Has(GoalAction::Rearm));
  EXPECT_FALSE(run.sequence.Running());
}

TEST(GoalSequence, players_in_the_air_freeze_when_they_land_or_after_five_seconds) {
  SequenceRun landing;
  landing.sequence.Begin(0);
  landing.Frames(0, 0.7, false);
  EXPECT_TRUE(landing.moments.empty());
  landing.Frames(0.7, 1, true);
  ASSERT_FALSE(landing.moments.empty());
  EXPECT_NEAR(landing.moments[0].first, 0.7, 1.0 / 60);

  SequenceRun floating;
  floating.sequence.Begin(0);
  floating.Frames(0, 8, false);
  ASSERT_EQ(floating.moments.size(), 3u);
  // The players never land, so the five-second limit starts the freeze and the later waits count
  // from there: 5 + 1.8 + 1 = 7.8.
  EXPECT_NEAR(floating.moments[0].first, 5, 1.0 / 60);
  EXPECT_NEAR(floating.moments[2].first, 7.8, 3.0 / 60);  // each wait ends on a frame
}

}  // namespace
}  // namespace zelvaro::rules
