/*
 * Plays short matches (5 seconds of pregame, 20 of play) on the simulated clock and checks the
 * server's timers, flags and player details beside what the phones show. The server's
 * manager_online holds the deciding values and each phone has its own copy. A change on the server
 * therefore needs a little more running time before a phone is checked.
 */
#include "MatchWorld.h"
#include "common/base/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "match/ScreenText.h"

namespace zelvaro::testing {
namespace {

// Hidden objects are searched too, and "?" keeps a missing object apart from one whose text is
// empty.
std::string TextOn(MatchNode& node, const char* name) {
  GameObject* object = node.In([&] { return GameObject::FindIncludingInactive(name); });
  return object ? object->GetComponent<ScreenText>()->text : "?";
}

TEST(MatchState, the_clock_starts_once_both_are_present_and_the_match_ends_on_time) {
  MatchWorld world;
  MatchNode& server = world.StartServer();
  MatchNode& first = world.StartPhone("sara", "player1");
  MatchNode& second = world.StartPhone("reza", "player2");
  world.Run(0.5);
  manager_online* state = server.State();
  EXPECT_FALSE(state->pregame_done);  // checked at the start and then once a second
  // Takes the world to 1.1 s, just past the check at 1 s that finds both phones present.
  world.Run(0.6);
  EXPECT_TRUE(state->pregame_done);
  EXPECT_EQ(state->pregame_timer, 0);
  EXPECT_EQ(state->timer, 20);
  EXPECT_EQ(TextOn(first, "timer_text"), "00:20");

  world.Run(1.0);
  EXPECT_EQ(state->timer, 19);
  EXPECT_EQ(TextOn(second, "timer_text"), "00:19");
  EXPECT_EQ(first.State()->username_player1.get(), "sara");
  EXPECT_EQ(first.State()->username_player2.get(), "reza");
  EXPECT_EQ(first.State()->league_player1.get(), 1);

  ASSERT_TRUE(world.RunUntil([&] { return state->finish_game.get(); }, 20));
  EXPECT_EQ(state->timer, 0);
  // Play starts at about 1 s and lasts 20 s, so an earlier end would have cut it short.
  EXPECT_GT(world.now(), 21.0);
  world.Run(0.2);
  EXPECT_EQ(server.Tagged("Ball"), nullptr);
  EXPECT_TRUE(first.State()->finish_game);
  EXPECT_TRUE(second.State()->finish_game);
  EXPECT_EQ(TextOn(first, "timer_text"), "00:00");
}

TEST(MatchState, a_lone_phone_ends_the_match_without_play_after_the_pregame_wait) {
  MatchWorld world;
  MatchNode& server = world.StartServer();
  MatchNode& phone = world.StartPhone("sara", "player1");
  world.Run(1.2);
  EXPECT_FALSE(server.State()->pregame_done);
  EXPECT_LT(server.State()->pregame_timer, 5);
  // One tick has passed by 1.2 s, taking the wait from 5 to 4.
  EXPECT_EQ(TextOn(phone, "pregame_text"), "00:04");
  ASSERT_TRUE(world.RunUntil([&] { return server.State()->finish_game.get(); }, 5));
  // At most 5 more seconds were allowed, too few for 20 seconds of play, so zero here was not
  // reached by playing the match out.
  EXPECT_EQ(server.State()->timer, 0);
  EXPECT_EQ(server.State()->goal_player1 + server.State()->goal_player2, 0);
  world.Run(0.2);
  EXPECT_EQ(server.Tagged("Ball"), nullptr);
  EXPECT_EQ(TextOn(phone, "pregame_text"), "");
}

TEST(MatchState, details_are_taken_only_for_the_side_the_sender_holds_and_first_name_wins) {
  LogCapture log;
  MatchWorld world;
  MatchNode& server = world.StartServer();
  MatchNode& first = world.StartPhone("sara", "player1");
  world.StartPhone("reza", "player2");
  world.Run(0.5);
  manager_online* state = server.State();
  // The sender holds side 1, so the first call is refused. The later calls are for its own side:
  // "mallory" cannot replace the name given at the join, the cup ends at the last value sent, 35,
  // and the league reads 4 although 7 came last. Spaces around team and head are trimmed.
  first.In([&] {
    first.State()->Cmd_SubmitPlayerMeta(2, "mallory", 4, 99, "x");
    first.State()->Cmd_SubmitPlayerMeta(1, "mallory", 4, 99, "x");
    first.State()->Cmd_SubmitPlayerMeta(1, "sara", 7, 35, " reds ");
    first.State()->Cmd_SubmitHead(1, " nordel ");
  });
  world.Run(0.3);
  EXPECT_EQ(state->username_player2.get(), "reza");
  EXPECT_EQ(state->username_player1.get(), "sara");
  EXPECT_EQ(state->league_player1.get(), 4);
  EXPECT_EQ(state->cup_player1.get(), 35);
  EXPECT_EQ(state->team_player1.get(), "reds");
  EXPECT_EQ(state->head_player1.get(), "nordel");
  EXPECT_TRUE(log.Contains("Player details for a side the sender does not hold"));
}

}  // namespace
}  // namespace zelvaro::testing
