/*
 * Plays short matches between a server and one or two phones in a simulated world and checks what
 * the end of a match does on each node and when the server asks its app to quit. Each test builds
 * a MatchWorld, starts the server and adds a MatchServerLifetime to the manager's object before
 * the phones join, then moves the world on with Run and RunUntil. The waits are chosen around that
 * component's grace and delivery times, so changing one number means checking the others in the
 * same test.
 */
#include "MatchWorld.h"
#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/physics/Rigidbody2D.h"
#include "match/MatchServerLifetime.h"

namespace zelvaro::testing {
namespace {

// Searches the list of sounds the node's AudioOutput has recorded so far, so it tells that a clip
// was started at some point, not that it is still playing. An empty list gives false.
bool Played(MatchNode& node, const std::string& clip) {
  const auto& played = node.app->Service<AudioOutput>().played;
  return std::any_of(played.begin(), played.end(),
                     [&](const PlayedSound& sound) { return sound.clip == clip; });
}

TEST(MatchEnd, the_winner_hears_the_win_sound_and_the_server_quits_after_its_grace_time) {
  MatchSceneSettings settings = MatchWorld::ShortMatch();
  // Four seconds leave room for the 1.5 s settling run and the goal below before the whistle.
  settings.matchSeconds = 4;
  MatchWorld world(settings);
  MatchNode& server = world.StartServer();
  server.In([&] {
    server.manager->gameObject().AddComponent<MatchServerLifetime>()->exitGraceSeconds = 2;
  });
  MatchNode& one = world.StartPhone("sara", "player1");
  MatchNode& two = world.StartPhone("reza", "player2");
  world.Run(1.5);
  server.In([&] {
    // Places the ball at the left goal instead of playing for a goal; the score checked below
    // shows that this end counts for player1.
    server.Ball()->gameObject().GetComponent<Rigidbody2D>()->SetPosition({-9.5f, -1.5f});
  });
  ASSERT_TRUE(world.RunUntil([&] { return server.State()->finish_game.get(); }, 6));
  // Long enough for the end to reach both phones, yet well inside the 2 s grace time, so the
  // server must still be running at the first quitRequested check.
  world.Run(0.3);
  EXPECT_EQ(one.State()->goal_player1, 1);
  EXPECT_TRUE(Played(one, "sound12"));
  EXPECT_FALSE(Played(one, "sound13"));
  EXPECT_TRUE(Played(two, "sound13"));
  EXPECT_TRUE(Played(one, "Referee"));
  EXPECT_EQ(
      two.In([&] { return two.Avatar("player2")->gameObject().FindChild("HeadAttachment/EyeCry"); })
          ->GetComponent<Animator>()
          ->triggerCount("cry"),
      1);
  EXPECT_FALSE(server.app->quitRequested());
  // With the 0.3 s above this makes about 2.3 s since the finish, just past the grace time of 2.
  world.Run(2.0);
  EXPECT_TRUE(server.app->quitRequested());
  EXPECT_EQ(server.app->exitCode(), 0);
}

TEST(MatchEnd, a_finished_match_that_everyone_left_ends_at_once) {
  MatchWorld world;
  MatchNode& server = world.StartServer();
  server.In([&] {
    // A grace time of 60 s cannot run out in this test, so a quit soon after the stop can come
    // only from the last phone leaving.
    server.manager->gameObject().AddComponent<MatchServerLifetime>()->exitGraceSeconds = 60;
  });
  MatchNode& lone = world.StartPhone("sara", "player1");
  ASSERT_TRUE(world.RunUntil([&] { return server.State()->finish_game.get(); }, 6));
  world.Run(0.5);
  // The phone is still connected half a second after the finish, and that alone must hold the
  // server open.
  EXPECT_FALSE(server.app->quitRequested());
  world.Stop(lone);
  world.Run(0.5);
  EXPECT_TRUE(server.app->quitRequested());
}

// The phone that lost its link just before the end has not acknowledged the final state when
// the grace time is over: the server waits for it instead of dropping the final score on its
// way, and quits once the phone has it, or once it has waited `deliverySeconds`.
TEST(MatchEnd, the_server_waits_past_its_grace_time_for_a_phone_to_acknowledge_the_end) {
  for (const bool healed : {true, false}) {
    MatchSceneSettings settings = MatchWorld::ShortMatch();
    settings.matchSeconds = 4;
    MatchWorld world(settings);
    MatchNode& server = world.StartServer();
    server.In([&] {
      auto* lifetime = server.manager->gameObject().AddComponent<MatchServerLifetime>();
      // The two times add up: with no acknowledgement the server should quit about 0.5 + 1.5 = 2.0
      // s after the finish. The checks of the unhealed run bracket that moment, not yet at 1.5 s
      // and done by 2.1 s.
      lifetime->exitGraceSeconds = 0.5;
      lifetime->deliverySeconds = 1.5;
    });
    MatchNode& one = world.StartPhone("sara", "player1");
    MatchNode& two = world.StartPhone("reza", "player2");
    // Neither end gives the other up during the cut: that is another test's business.
    server.manager->server().silenceTimeout = 30;
    one.manager->client().silenceTimeout = 30;
    ASSERT_TRUE(world.RunUntil(
        [&] { return server.State()->pregame_done.get() && server.State()->timer.get() <= 1; }, 10));
    // Cut within the last second, the phone has followed the match but misses its end.
    world.Cut(one, true);
    ASSERT_TRUE(world.RunUntil([&] { return server.State()->finish_game.get(); }, 3));
    // Twice the grace time, so a server that counted only exitGraceSeconds would have quit by now.
    world.Run(1.0);
    EXPECT_FALSE(server.app->quitRequested()) << "quit with the end still on its way";
    EXPECT_TRUE(two.State()->finish_game.get());
    EXPECT_FALSE(one.State()->finish_game.get());
    if (healed) {
      world.Cut(one, false);
      ASSERT_TRUE(world.RunUntil([&] { return one.State()->finish_game.get(); }, 1));
      // The 0.4 s are shorter than what is left of the delivery wait when the link heals at once,
      // so the quit has to follow from the acknowledgement.
      EXPECT_TRUE(world.RunUntil([&] { return server.app->quitRequested(); }, 0.4));
    } else {
      world.Run(0.5);
      EXPECT_FALSE(server.app->quitRequested());
      EXPECT_TRUE(world.RunUntil([&] { return server.app->quitRequested(); }, 0.6))
          << "waited past deliverySeconds";
    }
    EXPECT_EQ(server.app->exitCode(), 0);
  }
}

}  // namespace
}  // namespace zelvaro::testing
