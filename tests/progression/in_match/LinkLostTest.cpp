#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "matchmaking/MatchEntry.h"
#include "matchmaking/MatchExitToMenu.h"
#include "persistence/SecurePlayerPrefs.h"
#include "tests/match/MatchWorld.h"

namespace zelvaro::testing {
namespace {

// A phone whose network never comes back mid-match: it keeps its match scene through the
// reconnect window, then leaves for the menu with the server-lost notice, and the abandoned
// match costs its league step once (the next restore finds no marker to charge again).
TEST(LinkLost, past_the_reconnect_window_the_phone_leaves_for_the_menu_and_pays_the_penalty_once) {
  if (!SceneManager::IsRegistered("menu1_online")) SceneManager::Register("menu1_online", [](Scene&) {});
  MatchSceneSettings settings = MatchWorld::ShortMatch();
  settings.matchSeconds = 60;
  settings.reconnectSeconds = 4;
  MatchWorld world(settings);
  world.StartServer();
  MatchNode& one = world.StartPhone("sara", "player1");
  world.StartPhone("reza", "player2");
  ASSERT_TRUE(world.RunUntil([&] { return one.LocalAvatar() != nullptr; }, 5));
  const std::int32_t season = 3;
  one.In([&] {
    GameObject::Create("MatchExitToMenu")->AddComponent<MatchExitToMenu>();
    SecurePlayerPrefs::Set(saved_state::SeasonNumber(), season);
    SecurePlayerPrefs::Mark(saved_state::League(2, season));
    for (int step = 1; step <= 3; ++step) SecurePlayerPrefs::Mark(saved_state::LeagueStep(2, step, season));
    SecurePlayerPrefs::Mark(saved_state::InGameOnline());
  });
  world.Run(6);  // into the match
  world.Cut(one, true);
  world.Run(3.5);
  EXPECT_NE(one.In([] { return SceneManager::GetActiveScene().name(); }), "menu1_online")
      << "the match scene stays while the phone tries to get back";
  world.Run(6);
  one.In([&] {
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "menu1_online");
    EXPECT_EQ(App::Current().Service<MatchEntry>().menuNotice, MatchExitToMenu::kServerLostNotice);
    EXPECT_FALSE(SecurePlayerPrefs::Has(saved_state::LeagueStep(2, 3, season))) << "the step is lost";
    EXPECT_TRUE(SecurePlayerPrefs::Has(saved_state::LeagueStep(2, 2, season)));
    EXPECT_FALSE(SecurePlayerPrefs::Has(saved_state::InGameOnline())) << "charged once";
  });
}

}  // namespace
}  // namespace zelvaro::testing
