/*
 * Feeds hand-made views of the match to the bot's decision rule and checks the move, jump and kick
 * it returns. A BotBrain remembers its last kick, so calls on one brain need rising times.
 */
#include "match/rules/BotBrain.h"

#include <gtest/gtest.h>

namespace zelvaro::rules {
namespace {

BotView View(Role side, Vector2 avatar, Vector2 ball, Vector2 ballVelocity = {},
             bool canball = false, double now = 0) {
  BotView view;
  view.side = side;
  view.avatarPosition = avatar;
  view.ballPosition = ball;
  view.ballVelocity = ballVelocity;
  view.canball = canball;
  view.now = now;
  return view;
}

TEST(BotBrain, runs_to_just_behind_the_ball_on_its_own_goal_side) {
  BotBrain brain;
  // Side 1 attacks towards smaller x, so "behind the ball" is at larger x.
  EXPECT_EQ(brain.Decide(View(Role::Player1, {6, -2}, {0, -2.4f}, {}, false, 0)).move, -1);
  // At 0.55 on its own goal's side of the ball the bot is in place and stands still.
  EXPECT_EQ(brain.Decide(View(Role::Player1, {0.55f, -2}, {0, -2.4f}, {}, false, 0)).move, 0);
  EXPECT_EQ(brain.Decide(View(Role::Player1, {-1, -2}, {0, -2.4f}, {}, false, 0)).move, 1);
  EXPECT_EQ(brain.Decide(View(Role::Player2, {-6, -2}, {0, -2.4f}, {}, false, 0)).move, 1);
}

TEST(BotBrain, kicks_a_ball_in_reach_ahead_high_from_afar_low_near_goal_and_not_too_often) {
  BotBrain brain;
  BotView far = View(Role::Player2, {-1, -2}, {-0.4f, -2.4f}, {}, true, 1.0);
  BotIntent first = brain.Decide(far);
  EXPECT_TRUE(first.highKick);
  EXPECT_FALSE(first.groundKick);
  // Only 0.1 s after the first kick, so the wait between kicks refuses it.
  far.now = 1.1;
  EXPECT_FALSE(brain.Decide(far).highKick);

  BotView near = View(Role::Player2, {6, -2}, {6.6f, -2.4f}, {}, true, 2.0);
  EXPECT_TRUE(brain.Decide(near).groundKick);

  // canball is true and a second has passed since the last kick, so the ball being behind is the
  // reason for no kick.
  BotView behind = View(Role::Player2, {6, -2}, {5.6f, -2.4f}, {}, true, 3.0);
  BotIntent none = brain.Decide(behind);
  EXPECT_FALSE(none.highKick || none.groundKick);
}

TEST(BotBrain, jumps_for_a_dropping_ball_and_one_rolling_in_from_behind) {
  BotBrain brain;
  EXPECT_TRUE(brain.Decide(View(Role::Player1, {2, -2}, {2.3f, -0.5f}, {0, -3}, false, 0)).jump);
  // Same places as above with the velocity turned round: a rising ball is no reason to jump.
  EXPECT_FALSE(brain.Decide(View(Role::Player1, {2, -2}, {2.3f, -0.5f}, {0, 3}, false, 0)).jump);
  // Side 1's own goal is at larger x: a ball coming from there towards smaller x.
  EXPECT_TRUE(brain.Decide(View(Role::Player1, {2, -2}, {3, -2.4f}, {-5, 0}, false, 0)).jump);
  EXPECT_FALSE(brain.Decide(View(Role::Player1, {2, -2}, {3, -2.4f}, {5, 0}, false, 0)).jump);
}

}  // namespace
}  // namespace zelvaro::rules
