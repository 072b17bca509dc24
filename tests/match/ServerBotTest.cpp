// The match server playing one side itself, as `zelvaro-match --bot-side player2` does, with
// phones over the in-memory network.
#include <algorithm>
#include <cmath>

#include "MatchWorld.h"
#include "common/base/Log.h"
#include "common/wire/JoinToken.h"
#include "match/ServerBot.h"
#include "match/rules/BotDetails.h"

namespace zelvaro::testing {
namespace {

// Given to the bot and also to ChooseBotDetails, so a test can work out which details to expect.
constexpr const char* kMatchId = "m-17";

// Starts the bot before the caller adds phones, so Player2 is already taken when the first join
// request comes. The call goes through In to run as the server node.
MatchNode& StartBotServer(MatchWorld& world,
                          JoinGate gate = JoinGate("", "", [] { return std::int64_t{0}; })) {
  MatchNode& server = world.StartServer(std::move(gate));
  server.In([&] { EXPECT_TRUE(StartServerBot(*server.manager, Role::Player2, kMatchId).ok()); });
  return server;
}

float X(PlayerMovement* avatar) {
  return avatar->transform().position().x;
}

bool Listed(std::span<const std::string_view> list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

TEST(ServerBot, the_bot_greets_through_the_emote_relay_at_kick_off) {
  MatchWorld world;
  StartBotServer(world);
  MatchNode& phone = world.StartPhone("sara", "player1");
  // Polled frame by frame, so the emote is caught even if it shows only briefly. The phone is
  // player1, so the bot's emote carries the pl2 name.
  EXPECT_TRUE(world.RunUntil(
      [&] { return phone.In([] { return GameObject::Find("emote_cool_pl2") != nullptr; }); }, 3))
      << "the bot's greeting shows on the phone's opponent side";
}

TEST(ServerBot, the_bot_waits_for_the_phone_then_plays_the_match_to_its_end) {
  MatchWorld world;
  MatchNode& server = StartBotServer(world);
  // Long enough to show the bot idle, yet still within the pre-match wait, as pregame_done below
  // confirms.
  world.Run(2.0);
  PlayerMovement* bot = server.Avatar("player2");
  ASSERT_NE(bot, nullptr);
  ASSERT_NE(server.Tagged("Ball"), nullptr) << "the ball comes with the first avatar";
  const float spawnX = world.settings().points.rightRacketSpawn.position.x;
  EXPECT_NEAR(X(bot), spawnX, 0.01f) << "no play before the opponent is on the pitch";
  EXPECT_FALSE(server.State()->pregame_done);
  EXPECT_EQ(server.manager->server().numPlayers(), 0u) << "the bot holds no connection";

  MatchNode& phone = world.StartPhone("sara", "player1");
  ASSERT_TRUE(world.RunUntil([&] { return server.State()->pregame_done.get(); }, 1.5))
      << "the pre-match wait ends once the phone is there";
  EXPECT_EQ(server.State()->timer, world.settings().matchSeconds);
  // The phone sends no input in this test, so a kick lock on the ball can only come from the bot.
  ASSERT_TRUE(world.RunUntil([&] { return server.Ball()->kickLockUntil > 0.0; }, 5))
      << "the bot runs for the ball and kicks it through the kick rules";
  EXPECT_GT(std::fabs(X(bot) - spawnX), 0.5f);
  ASSERT_NE(phone.Avatar("player2"), nullptr) << "the phone sees the bot's avatar";
  EXPECT_FALSE(phone.Avatar("player2")->isLocalPlayer());

  ASSERT_TRUE(world.RunUntil([&] { return server.State()->finish_game.get(); }, 25));
  // Gives the final state time to travel to the phone before the two copies are compared.
  world.Run(0.2);
  EXPECT_TRUE(phone.State()->finish_game);
  EXPECT_EQ(phone.State()->goal_player2, server.State()->goal_player2);
  EXPECT_EQ(phone.State()->goal_player1, server.State()->goal_player1);
}

TEST(ServerBot, the_phone_sees_the_bot_as_a_player_of_its_own_league_with_name_cups_and_head) {
  MatchWorld world;
  MatchNode& server = StartBotServer(world);
  MatchNode& phone = world.StartPhone("sara", "player1");
  phone.In([] {
    // Saved before the world runs, so that the phone submits league 4 and 40 cups and the bot can
    // be matched to them.
    SecurePlayerPrefs::Mark(saved_state::League(4, 3));
    SecurePlayerPrefs::Set(saved_state::ChampValue(3), 40);
  });
  world.Run(1.5);
  manager_online* seen = phone.State();
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen->username_player1.get(), "sara");
  EXPECT_EQ(seen->league_player1.get(), 4);
  // The same match id, league and cups give the same choice again, so the details can be compared
  // exactly rather than only looked up in the lists.
  rules::BotDetails expected = rules::ChooseBotDetails(kMatchId, {4, 40});
  EXPECT_EQ(seen->username_player2.get(), expected.username);
  EXPECT_TRUE(Listed(rules::BotNames(), seen->username_player2.get()));
  EXPECT_EQ(seen->league_player2.get(), 4) << "the phone's own league";
  // The bot's cups lie within 20 of the phone's 40, which gives 20 to 60.
  EXPECT_GE(seen->cup_player2.get(), 20);
  EXPECT_LE(seen->cup_player2.get(), 60);
  EXPECT_EQ(seen->head_player2.get(), expected.head);
  EXPECT_EQ(server.State()->username_player2.get(), expected.username);
}

TEST(ServerBot, with_join_tokens_only_the_phones_side_is_open) {
  LogCapture log;
  MatchWorld world;
  // The gate's clock stands at 100 and both tokens below expire at 160, so neither is refused for
  // its age.
  MatchNode& server =
      StartBotServer(world, JoinGate("k", kMatchId, [] { return std::int64_t{100}; }));
  // The token itself is valid for player2. The join fails because the bot holds that side, and the
  // connection is closed instead of being moved to the free Player1.
  world.StartPhone("eve", "player2", IssueJoinToken({kMatchId, "eve", "player2", 160}, "k"));
  world.StartPhone("sara", "player1", IssueJoinToken({kMatchId, "sara", "player1", 160}, "k"));
  world.Run(1.5);
  EXPECT_TRUE(log.Contains("Player2 is already taken. Disconnecting the connection."));
  // Only sara is counted: eve was disconnected and the bot has no connection.
  EXPECT_EQ(server.manager->server().numPlayers(), 1u);
  EXPECT_TRUE(server.State()->pregame_done);
  EXPECT_EQ(server.State()->username_player1.get(), "sara");
  EXPECT_NE(server.State()->username_player2.get(), "eve");
}

TEST(ServerBot, without_the_phone_the_match_ends_after_the_pregame_wait_and_the_bot_never_plays) {
  MatchWorld world;
  MatchNode& server = StartBotServer(world);
  // Nobody joins, so the match finishes straight from the pre-match wait, well before a full match
  // could have been played.
  ASSERT_TRUE(world.RunUntil([&] { return server.State()->finish_game.get(); }, 6));
  world.Run(0.5);
  EXPECT_EQ(server.State()->goal_player1 + server.State()->goal_player2, 0);
  EXPECT_NEAR(X(server.Avatar("player2")), world.settings().points.rightRacketSpawn.position.x,
              0.01f);
  // With no phone to take a league from, the bot falls back to league 1.
  EXPECT_EQ(server.State()->league_player2.get(), 1) << "submitted when the wait ended";
  EXPECT_TRUE(Listed(rules::BotNames(), server.State()->username_player2.get()));
}

// The bot already plays Player2, and a second bot for Player1 is refused as well, although no
// phone has taken that side.
TEST(ServerBot, a_side_the_server_cannot_play_is_an_error) {
  MatchWorld world;
  MatchNode& server = StartBotServer(world);
  server.In([&] { EXPECT_FALSE(StartServerBot(*server.manager, Role::Player2, kMatchId).ok()); });
  server.In([&] { EXPECT_FALSE(StartServerBot(*server.manager, Role::Player1, kMatchId).ok()); });
}

}  // namespace
}  // namespace zelvaro::testing
