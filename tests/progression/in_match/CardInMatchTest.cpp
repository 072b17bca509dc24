/*
 * Carries card progress and rewards through live matches between a server and two phones. One test
 * upgrades a card on a phone and reads the resulting avatar on the server; the other plays a
 * one-goal match, pays both result screens and leaves for the menu. Scene objects and saves are
 * set up inside a phone's In call, and running the world afterwards lets the nodes act on them.
 */
#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/physics/Rigidbody2D.h"
#include "matchmaking/manager_finish_online2.h"
#include "progression/manager_packs.h"
#include "progression/manager_players2.h"
#include "tests/match/MatchWorld.h"
#include "tests/support/LoopbackServer.h"

namespace zelvaro::testing {
namespace {

// Upgrades "tolvar" from level 1 to 2 on the phone, through the card screen, before its
// avatar starts: the catalogue is the fallback one (the back-end address answers nothing).
void UpgradeTolvar(MatchNode& phone) {
  phone.In([&] {
    auto* cards = GameObject::Create("cards")->AddComponent<manager_players2>();
    cards->playersUrl =
        "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/players.json";
    cards->addplayer2_local();
    cards->AfterPlayersLoaded();
    // Exactly what level 1 asks for, 10 points and 250 coins, so a rise in either requirement
    // makes the upgrade fail at the check below.
    SecurePlayerPrefs::Set(saved_state::CardPoints("tolvar"), 10);
    SecurePlayerPrefs::Set(saved_state::Coins(), 250);
    cards->level_up_player("tolvar");
    ASSERT_EQ(SecurePlayerPrefs::Get(saved_state::CardLevel("tolvar")), 2);
  });
}

TEST(CardInMatch, an_upgraded_card_makes_the_avatar_faster_in_the_next_match) {
  MatchWorld world;
  MatchNode& server = world.StartServer();
  MatchNode& one = world.StartPhone("sara", "player1");
  MatchNode& two = world.StartPhone("reza", "player2");
  UpgradeTolvar(one);
  // The second phone loads the same cards but upgrades nothing, which gives the level 1 avatar to
  // compare with.
  two.In([&] {
    auto* cards = GameObject::Create("cards")->AddComponent<manager_players2>();
    cards->addplayer2_local();
    cards->AfterPlayersLoaded();
  });
  world.Run(1.5);
  // tolvar: speed 4, jump 5, shoot 5 per level; speed + stat / 2, jump + stat / 25.
  EXPECT_FLOAT_EQ(server.Avatar("player1")->speed, 200 + 8 * 0.5f);
  // At level 2 the stats double: speed 4 * 2 = 8 gives 204, and jump 5 * 2 = 10 gives 11.4. The
  // level 1 avatar below gets 202 and 11.2. All four are read on the server, so the level must
  // have reached it from the phone.
  EXPECT_FLOAT_EQ(server.Avatar("player1")->jumpForce, 11 + 10 / 25.0f);
  EXPECT_FLOAT_EQ(server.Avatar("player2")->speed, 200 + 4 * 0.5f);
  EXPECT_FLOAT_EQ(server.Avatar("player2")->jumpForce, 11 + 5 / 25.0f);
}

struct ResultScreen {
  manager_finish_online2* finish = nullptr;

  void Add(MatchNode& phone) {
    finish = phone.In([&] {
      GameObject* holder = GameObject::Create("finish");
      auto* grant = holder->AddComponent<receive_pack>();
      auto* screen = holder->AddComponent<manager_finish_online2>();
      // The grant component is added first because the screen needs a pointer to it.
      screen->receivePack = grant;
      return screen;
    });
  }
};

TEST(CardInMatch, the_result_screen_pays_both_phones_after_a_real_match) {
  MatchSceneSettings settings = MatchWorld::ShortMatch();
  settings.matchSeconds = 4;
  MatchWorld world(settings);
  MatchNode& server = world.StartServer();
  MatchNode& one = world.StartPhone("sara", "player1");
  MatchNode& two = world.StartPhone("reza", "player2");
  ResultScreen won, lost;
  won.Add(one);
  lost.Add(two);
  // The in-game marker is already set before the world runs; continue_rult clears it once the
  // result is settled.
  EXPECT_TRUE(one.In([] { return SecurePlayerPrefs::Has(saved_state::InGameOnline()); }));
  world.Run(1.5);
  server.In([&] {
    // Puts the ball in the net where player 1 scores, making the final score 1-0.
    server.Ball()->gameObject().GetComponent<Rigidbody2D>()->SetPosition({-9.5f, -1.5f});
  });
  // Each phone opens its own panel, so the wait needs both before either is read.
  ASSERT_TRUE(world.RunUntil([&] { return won.finish->finish.active && lost.finish->finish.active; }, 8));
  EXPECT_TRUE(won.finish->finish.victory);
  EXPECT_EQ(won.finish->finish.goal_player1, "1");
  EXPECT_EQ(won.finish->finish.username_player2, "reza");
  EXPECT_EQ(won.finish->finish.add_cups, "+1");
  EXPECT_TRUE(won.finish->finish.parent_chest);
  EXPECT_TRUE(lost.finish->finish.loss);
  // Each panel puts its own phone's goals first: the same 1-0 match reads 0 to 1 for player 2.
  EXPECT_EQ(lost.finish->finish.goal_player1, "0");
  EXPECT_EQ(lost.finish->finish.goal_player2, "1");
  EXPECT_EQ(lost.finish->finish.coin_win, "10");
  // The win's chest is stored as soon as the panel shows, before continue is called; a loss stores
  // none.
  EXPECT_TRUE(one.In([] { return SecurePlayerPrefs::Has(saved_state::Pack(1)); }));
  EXPECT_FALSE(two.In([] { return SecurePlayerPrefs::Has(saved_state::Pack(1)); }));

  one.In([&] { won.finish->continue_rult(); });
  two.In([&] { lost.finish->continue_rult(); });
  // Coins, win and loss counts, the league step and the opponent's name are checked after
  // continue_rult: 20 coins for the win, 10 for the loss.
  EXPECT_EQ(one.SavedInt(saved_state::Coins()), 20);
  EXPECT_EQ(one.SavedInt(saved_state::Wins()), 1);
  EXPECT_TRUE(one.In([] { return SecurePlayerPrefs::Has(saved_state::LeagueStep(1, 2, 3)); }));
  EXPECT_FALSE(one.In([] { return SecurePlayerPrefs::Has(saved_state::InGameOnline()); }));
  EXPECT_EQ(two.SavedInt(saved_state::Coins()), 10);
  EXPECT_EQ(two.SavedInt(saved_state::Losses()), 1);
  EXPECT_EQ(two.In([] { return SecurePlayerPrefs::Get(saved_state::UsernameOpponent(1)); }), "sara");

  // Leaving: the continue control stops the phone's client and loads the menu.
  SceneManager::Register("menu_after_result", [](Scene&) {});
  one.In([&] { won.finish->loadscene("menu_after_result"); });
  one.manager = nullptr;  // it went with the match scene
  world.Run(0.5);
  EXPECT_EQ(one.In([&] { return one.app->scenes().active().name(); }), "menu_after_result");
  // Leaving stops only this phone's client, so the server drops its avatar and keeps the
  // opponent's.
  EXPECT_EQ(server.Avatar("player1"), nullptr);
  EXPECT_NE(server.Avatar("player2"), nullptr);
}

}  // namespace
}  // namespace zelvaro::testing
