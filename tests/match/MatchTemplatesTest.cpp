/*
 * Holds the default sizes, points and forces of the templates against one another, because play
 * depends on how they fit together and a change to one can upset another. No match is run: the
 * checks are arithmetic on the definitions and calls to the kick-reach rules.
 */
#include "match/rules/BackWall.h"
#include "match/rules/KickReach.h"
#include "match/templates/AvatarDef.h"
#include "match/templates/BallDef.h"
#include "match/templates/GoalDef.h"
#include "match/templates/MatchPoints.h"
#include "match/templates/StadiumDef.h"

#include <cmath>

#include <gtest/gtest.h>

namespace zelvaro {
namespace {

constexpr StadiumDef kStadium = DefaultStadiumDef();
constexpr AvatarDef kAvatar = DefaultAvatarDef();
constexpr BallDef kBall = DefaultBallDef();
constexpr GoalDef kGoal = DefaultGoalDef();

TEST(MatchTemplates, avatars_start_standing_on_the_pitch_where_a_goal_puts_them_back) {
  MatchPoints points = DefaultMatchPoints();
  // Height of the feet relative to the avatar's position; added to a spawn's y it must give the
  // ground.
  float feet = kAvatar.bodyOffsetY - kAvatar.bodyHalfHeight;
  for (Vector2 spawn : {points.leftRacketSpawn.position, points.rightRacketSpawn.position}) {
    EXPECT_NEAR(spawn.y + feet, kStadium.groundTop, 1e-5);
    EXPECT_LT(std::fabs(spawn.x), rules::kBackWallX);
  }
  EXPECT_EQ(points.leftRacketSpawn.position, points.player1Respawn);
  EXPECT_EQ(points.rightRacketSpawn.position, points.player2Respawn);
  EXPECT_GT(points.player1Respawn.x, 0);  // side 1 defends the right goal
  // Every serve starts clear of the ground and between the two goal lines.
  for (Vector2 ball : {points.ballSpawn.position, points.ballLeftServe, points.ballRightServe}) {
    EXPECT_GT(ball.y - kBall.radius, kStadium.groundTop);
    EXPECT_LT(std::fabs(ball.x), kGoal.mouthX);
  }
}

TEST(MatchTemplates, a_ball_on_the_ground_touching_an_avatar_is_in_reach_only_in_front) {
  float ballY = kStadium.groundTop + kBall.radius;
  // The feet sum turned round: the height of the avatar's position when it stands on the ground.
  float avatarY = kStadium.groundTop - (kAvatar.bodyOffsetY - kAvatar.bodyHalfHeight);
  float touchingX = kAvatar.bodyHalfWidth + kBall.radius;
  rules::KickReachSettings reach;
  Vector2 avatar{5, avatarY};
  // Ahead is towards smaller x here. Both balls are equally far from the avatar, so only the flag
  // given to the threshold, true for in front, makes one reachable and the other not.
  Vector2 ahead{5 - touchingX, ballY}, behind{5 + touchingX, ballY};
  EXPECT_TRUE(rules::IsInKickRange(avatar, ahead, rules::ComputeDynamicKickThreshold(reach, true)));
  EXPECT_FALSE(
      rules::IsInKickRange(avatar, behind, rules::ComputeDynamicKickThreshold(reach, false)));
}

TEST(MatchTemplates, a_goal_needs_the_whole_ball_over_the_line_under_the_crossbar) {
  // With this gap, a ball whose centre is at the front of the net area has its trailing edge on or
  // past the goal line.
  EXPECT_GE(kGoal.netAreaFrontX - kGoal.mouthX, kBall.radius);
  EXPECT_LT(kGoal.netAreaFrontX, kStadium.halfLength);
  EXPECT_LT(kGoal.netAreaTopY, kGoal.crossbarBottom);
  EXPECT_GT(kGoal.crossbarBottom - kStadium.groundTop, 4 * kBall.radius);
  EXPECT_GT(kGoal.roofBackTop, kGoal.crossbarFrontTop);  // the roof sheds the ball
}

TEST(MatchTemplates, a_jump_lifts_the_feet_well_over_a_rolling_ball) {
  // Height of a jump as speed squared over twice gravity, with jumpForce as the take-off speed;
  // gravity is stored negative, hence the minus.
  float apex = kAvatar.jumpForce * kAvatar.jumpForce / (2 * -kStadium.gravity);
  EXPECT_GT(apex, 4 * kBall.radius);
  float kickSpeed = kAvatar.kickForwardX * 0.02f / kBall.mass;
  EXPECT_GT(kickSpeed, 9.0f);  // units/s: from the centre spot to a goal within about a second
}

}  // namespace
}  // namespace zelvaro
