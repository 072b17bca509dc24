/*
 * Joins phones to and stops them on an in-memory server, and checks which side each one gets, who
 * is turned away, and when the ball appears and goes. Joins and stops show their effect only after
 * the shared clock has run, so a world.Run comes before the checks. The server's avatars are found
 * by their side's tag, a phone's own side through its local avatar.
 */
#include "MatchWorld.h"
#include "common/base/Log.h"

namespace zelvaro::testing {
namespace {

TEST(MatchServerRoles, both_preferring_player1_get_both_sides_and_a_third_phone_is_refused) {
  LogCapture log;
  MatchWorld world;
  MatchNode& server = world.StartServer();
  MatchNode& first = world.StartPhone("sara", "player1");
  world.Run(0.5);
  // Wants the side the first phone already holds, so it is given the free one and stands at -6.6
  // instead of 6.6.
  MatchNode& second = world.StartPhone("reza", "player1");
  world.Run(0.5);

  PlayerMovement* one = server.Avatar("player1");
  PlayerMovement* two = server.Avatar("player2");
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(one->chosenRole.get(), "player1");
  EXPECT_FLOAT_EQ(one->gameObject().transform().position().x, 6.6f);
  EXPECT_FLOAT_EQ(two->gameObject().transform().position().x, -6.6f);
  EXPECT_EQ(first.LocalAvatar()->chosenRole.get(), "player1");
  EXPECT_EQ(second.LocalAvatar()->chosenRole.get(), "player2");
  // A count of one shows that the second join spawned no further ball.
  EXPECT_EQ(log.Count("[SERVER] Ball spawned."), 1u);
  EXPECT_EQ(server.State()->ball.get(), server.Tagged("Ball"));

  // With both sides held the preference no longer matters, and dropping this phone must leave the
  // two avatars in place.
  MatchNode& third = world.StartPhone("mina", "player2");
  world.Run(0.5);
  EXPECT_TRUE(log.Contains("[SERVER] Both roles are taken. Disconnecting extra connection."));
  EXPECT_FALSE(third.manager->client().isConnected());
  EXPECT_NE(server.Avatar("player1"), nullptr);
  EXPECT_NE(server.Avatar("player2"), nullptr);
}

TEST(MatchServerRoles, a_side_left_is_given_again_and_the_last_leaver_takes_the_ball) {
  LogCapture log;
  MatchWorld world;
  MatchNode& server = world.StartServer();
  MatchNode& first = world.StartPhone("sara", "player1");
  MatchNode& second = world.StartPhone("reza", "player2");
  world.Run(1.5);
  int timerBefore = server.State()->timer;

  world.Stop(first);
  world.Run(0.5);
  EXPECT_TRUE(log.Contains("[SERVER] Released role Player1 on disconnect."));
  EXPECT_EQ(server.Avatar("player1"), nullptr);
  EXPECT_NE(server.Tagged("Ball"), nullptr);

  // Prefers player2, which the second phone still holds, so it gets the released player1.
  MatchNode& again = world.StartPhone("sara", "player2");
  world.Run(0.5);
  EXPECT_EQ(again.LocalAvatar()->chosenRole.get(), "player1");
  EXPECT_LT(server.State()->timer, timerBefore);  // the clock kept running

  world.Stop(again);
  world.Stop(second);
  world.Run(0.5);
  EXPECT_TRUE(log.Contains("[SERVER] Ball destroyed (no players left)."));
  EXPECT_EQ(server.Tagged("Ball"), nullptr);

  // Joining an emptied server brings a new ball, and the state's reference must follow it.
  world.StartPhone("mina", "player1");
  world.Run(0.5);
  ASSERT_NE(server.Tagged("Ball"), nullptr);
  EXPECT_EQ(server.State()->ball.get(), server.Tagged("Ball"));
}

}  // namespace
}  // namespace zelvaro::testing
