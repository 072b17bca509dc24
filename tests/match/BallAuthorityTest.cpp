/*
 * Checks that the server decides goals, kicks, ball speed and no-ball areas in a running match.
 * Each test places bodies directly on the server, runs the world so that physics and messages can
 * act, then reads the server's ball and score or what the phones have saved. gollll() is false
 * from a goal until play resumes, so the tests wait on it to find the restart.
 */
#include "MatchWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace zelvaro::testing {
namespace {

Rigidbody2D* BodyOf(Component* component) {
  return component->gameObject().GetComponent<Rigidbody2D>();
}

// A match in play with both phones in.
struct Playing {
  // Declared before the nodes because their initialisers call it, and members are initialised in
  // declaration order. The server is started before the phones for the same reason.
  MatchWorld world;
  MatchNode& server = world.StartServer();
  MatchNode& one = world.StartPhone("sara", "player1");
  MatchNode& two = world.StartPhone("reza", "player2");

  Playing() { world.Run(1.5); }

  // Leaving out the velocity stops the ball, so a placement also clears what an earlier kick or
  // bounce gave it.
  void PutBall(Vector2 position, Vector2 velocity = {}) {
    server.In([&] {
      Rigidbody2D* ball = BodyOf(server.Ball());
      ball->SetPosition(position);
      ball->SetVelocity(velocity);
    });
  }
  Vector2 BallVelocity() { return BodyOf(server.Ball())->velocity(); }
  Vector2 BallPosition() { return BodyOf(server.Ball())->position(); }
};

TEST(BallAuthority, a_goal_counts_once_freezes_play_resets_and_each_phone_tallies_its_side) {
  Playing match;
  // Side 1 scores at the negative end, so a ball at x = -9.5 is its goal.
  match.PutBall({-9.5f, -1.5f});
  match.world.Run(0.1);
  manager_online* state = match.server.State();
  BallController* ball = match.server.Ball();
  EXPECT_EQ(state->goal_player1, 1);
  EXPECT_FALSE(ball->gollll());
  EXPECT_EQ(ball->target(), "right");
  EXPECT_FALSE(BodyOf(ball)->simulated());

  match.PutBall({-9.4f, -1.5f});  // a bounce inside the net is no second goal
  match.world.Run(0.5);
  EXPECT_EQ(state->goal_player1, 1);
  EXPECT_TRUE(match.server.Avatar("player2")->isFrozen);

  ASSERT_TRUE(match.world.RunUntil([&] { return ball->gollll(); }, 5));
  EXPECT_TRUE(BodyOf(ball)->simulated());
  EXPECT_FALSE(match.server.Avatar("player1")->isFrozen);
  // The ball restarts at -5.4, in the half of side 2, which conceded, and the avatars are back at
  // their starting places.
  EXPECT_NEAR(match.BallPosition().x, -5.4f, 0.05f);
  EXPECT_NEAR(BodyOf(match.server.Avatar("player1"))->position().x, 6.6f, 0.05f);

  EXPECT_EQ(match.one.SavedInt(saved_state::GoalsScored()), 1);
  EXPECT_EQ(match.one.SavedInt(saved_state::NumberCrown(3)), 1);
  EXPECT_EQ(match.one.SavedInt(saved_state::GoalsConceded()), 0);
  EXPECT_EQ(match.two.SavedInt(saved_state::GoalsScored()), 0);
  EXPECT_EQ(match.two.SavedInt(saved_state::GoalsConceded()), 1);
}

TEST(BallAuthority, a_goal_for_side_two_serves_the_ball_to_side_one) {
  Playing match;
  match.PutBall({9.5f, -1.5f});
  ASSERT_TRUE(match.world.RunUntil([&] { return match.server.State()->goal_player2 == 1; }, 1));
  ASSERT_TRUE(match.world.RunUntil([&] { return match.server.Ball()->gollll(); }, 5));
  EXPECT_NEAR(match.BallPosition().x, 5.4f, 0.05f);
  EXPECT_EQ(match.two.SavedInt(saved_state::GoalsScored()), 1);
  EXPECT_EQ(match.one.SavedInt(saved_state::GoalsConceded()), 1);
}

TEST(BallAuthority, kicks_need_reach_ahead_and_wait_out_the_lock) {
  Playing match;
  PlayerMovement* kicker = match.server.Avatar("player1");
  Vector3 at = kicker->gameObject().transform().position();
  // Calls the server's kick check directly, so the result depends on the ball's place and the
  // lock, not on a command's travel time.
  auto kick = [&] {
    return match.server.In([&] {
      return match.server.Ball()->TryKickFromPlayer(kicker->identity(), {-8.0f, 8.0f});
    });
  };
  match.PutBall({at.x + 0.6f, at.y});  // behind side 1: reach 0.45
  EXPECT_FALSE(kick());
  // Side 1 faces smaller x, so the same 0.6 that was too far behind is within reach ahead.
  match.PutBall({at.x - 0.6f, at.y});
  EXPECT_TRUE(kick());
  match.world.Run(0.1);
  EXPECT_LT(match.BallVelocity().x, -5.0f);
  match.PutBall({at.x - 0.6f, at.y});
  EXPECT_FALSE(kick());  // 0.1 s after the last one
  match.world.Run(0.06);
  match.PutBall({at.x - 0.6f, at.y});
  // About 0.16 s after the kick that worked the lock is over. The refused attempt in between did
  // not start it again, or this one would come too early.
  EXPECT_TRUE(kick());
}

TEST(BallAuthority, a_frozen_ball_cannot_be_kicked) {
  Playing match;
  PlayerMovement* kicker = match.server.Avatar("player2");
  Vector3 at = kicker->gameObject().transform().position();
  // Side 2 faces larger x, so the ball is ahead and nearer than the 0.6 accepted for side 1;
  // switching off its simulation is what makes the kick fail.
  match.PutBall({at.x + 0.5f, at.y});
  match.server.In([&] { BodyOf(match.server.Ball())->SetSimulated(false); });
  EXPECT_FALSE(match.server.In([&] {
    return match.server.Ball()->TryKickFromPlayer(kicker->identity(), {8, 8});
  }));
}

TEST(BallAuthority, speeds_are_limited_each_physics_step) {
  Playing match;
  // The speed here is about 36. Scaling to 25 gives roughly (20.8, 13.9), and the vertical limit
  // then cuts y to 11.
  match.PutBall({0, 2}, {30, 20});
  match.world.Run(0.02);
  Vector2 v = match.BallVelocity();
  EXPECT_LE(v.magnitude(), 25.01f);
  EXPECT_LE(std::fabs(v.y), 11.01f);
}

TEST(BallAuthority, a_ball_entering_a_no_ball_rectangle_is_put_back) {
  Playing match;
  BallController* ball = match.server.Ball();
  match.server.In([&] { ball->noBall.forbidden1 = {{2, 2}, {1, 1}}; });
  // The rectangle covers x 1.5 to 2.5. At 10 units a second the ball reaches its edge in about 0.1
  // s, so 0.3 s leaves time for the bounce, seen as a negative x velocity.
  match.PutBall({0.5f, 2.0f}, {10, 0});
  match.world.Run(0.3);
  EXPECT_LT(match.BallPosition().x, 1.5f);
  EXPECT_LT(match.BallVelocity().x, 0.0f);
}

}  // namespace
}  // namespace zelvaro::testing

namespace zelvaro::testing {
namespace {

TEST(BallAuthority, a_ball_held_between_both_heads_is_lifted_out_and_cannot_be_kicked_meanwhile) {
  Playing match;
  PlayerMovement* one = match.server.Avatar("player1");
  PlayerMovement* two = match.server.Avatar("player2");
  match.server.In([&] {
    // Each avatar stands on the side it defends, 0.55 from the ball's x, so the two heads close in
    // on it from both sides.
    BodyOf(one)->SetPosition({0.55f, -2.0f});
    BodyOf(two)->SetPosition({-0.55f, -2.0f});
  });
  match.PutBall({0, -1.1f});
  ASSERT_TRUE(
      match.world.RunUntil([&] { return match.server.Ball()->headSqueeze().BothTouching(); }, 1));
  EXPECT_FALSE(match.server.In([&] {
    return match.server.Ball()->TryKickFromPlayer(one->identity(), {-8, 8});
  }));
  // Measured only once both heads touch, so that the 0.9 rise is the lift and not part of the ball
  // settling between them.
  float before = match.BallPosition().y;
  ASSERT_TRUE(match.world.RunUntil([&] { return match.BallPosition().y > before + 0.9f; }, 1));
  EXPECT_FALSE(match.server.Ball()->headSqueeze().BothTouching());
}

}  // namespace
}  // namespace zelvaro::testing
