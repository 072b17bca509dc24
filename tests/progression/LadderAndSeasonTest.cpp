/*
 * Covers the league ladder, its gifts, the polled season number and the list of recent matches.
 * Ladder keys carry the season number, so a new season starts empty without deleting anything.
 * Promotion and the unlocking of gifts happen when the ladder screen is activated, which is why
 * tests store steps first, then call Build and Open. The polling tests use a fake back end whose
 * answer can change while the component runs.
 */
#include <gtest/gtest.h>

#include "ProgressionWorld.h"
#include "common/base/Log.h"
#include "progression/SeasonManager.h"
#include "progression/StoreReads.h"
#include "progression/Timer_pack4.h"
#include "progression/coin_rewie.h"
#include "progression/manager_liges.h"
#include "progression/manager_packs.h"
#include "progression/manager_players2.h"

namespace zelvaro::testing {
namespace {

using saved_state::GiftLeague;
using saved_state::League;
using saved_state::LeagueStep;

// One gift for each of 3 leagues * 6 steps, gift n at index n - 1. The last name is one that no
// reward handles.
std::vector<std::string> Gifts() {
  return {"coin", "gem", "pack1", "pack2", "pack3", "pack4", "coin", "gem", "pack3",
          "coin", "gem", "pack1", "pack2", "coin", "gem", "pack4", "coin", "bogus"};
}

// Sets up the ladder screen with the pack and coin panels it pays into. The screen stays inactive
// after Build, so nothing is promoted before Open.
struct Ladder {
  FakeBackend backend;
  Phone phone;
  ProfileUploadRequest uploads;
  manager_liges* liges = nullptr;
  manager_packs* packs = nullptr;
  coin_rewie* coinPanel = nullptr;

  void Build() {
    phone.In([&] {
      auto* cards = GameObject::Create("cards")->AddComponent<manager_players2>();
      cards->playersUrl = backend.Url("/tavrin/cart_manager/data/players.json");
      packs = GameObject::Create("packs")->AddComponent<manager_packs>();
      packs->managerPlayers = cards;
      GameObject* panel = GameObject::Create("rewie_coin");
      panel->SetActive(false);
      coinPanel = panel->AddComponent<coin_rewie>();
      GameObject* screen = GameObject::Create("ladder");
      screen->SetActive(false);
      liges = screen->AddComponent<manager_liges>();
      liges->list_gifts = Gifts();
      liges->managerPacks = packs;
      liges->rewie_coin = coinPanel;
      liges->FullProfileSenderV2 = &uploads;
    });
    // Packs draw from the card list, which arrives from the back end over several frames, so a
    // claim made earlier would find no cards.
    ASSERT_TRUE(phone.StepUntil([&] { return !packs->players.empty(); }));
  }
  void Open() {
    phone.In([&] { liges->gameObject().SetActive(true); });
  }
  // Marks every step from 1 to upTo, as a player would reach them in order.
  void Steps(int league, int upTo, int season) {
    for (int step = 1; step <= upTo; ++step) phone.Mark(LeagueStep(league, step, season));
  }
};

TEST(LadderScreen, step_six_promotes_at_the_next_visit_and_unlocks_the_gifts_up_to_seven) {
  Ladder t;
  t.phone.Set(saved_state::SeasonNumber(), 3);
  t.Steps(1, 6, 3);
  t.Build();
  t.Open();
  // Finishing step 6 doesn't promote by itself; opening the screen writes the next league and its
  // first step.
  EXPECT_TRUE(t.phone.Has(League(2, 3)));
  EXPECT_TRUE(t.phone.Has(LeagueStep(2, 1, 3)));
  EXPECT_EQ(t.liges->view.league, 2);
  // Gift number is (league - 1) * 6 + step, so league 2 step 1 is gift 7. View index 6 is that
  // gift and index 7 is still locked.
  for (int n = 1; n <= 7; ++n) EXPECT_TRUE(t.phone.Has(GiftLeague(n, 3))) << n;
  EXPECT_FALSE(t.phone.Has(GiftLeague(8, 3)));
  EXPECT_EQ(t.liges->view.bar, 3925.0f);
  EXPECT_EQ(t.liges->view.goldText, "3 برد دیگه تا پله طلایی");
  EXPECT_EQ(t.liges->view.gifts[6].state, GiftViewState::Claimable);
  EXPECT_EQ(t.liges->view.gifts[7].state, GiftViewState::Locked);
}

TEST(LadderScreen, a_new_season_starts_a_fresh_ladder_and_old_keys_stay) {
  Ladder t;
  t.phone.Set(saved_state::SeasonNumber(), 3);
  t.Steps(1, 6, 3);
  t.phone.Mark(League(2, 3));
  t.phone.Set(saved_state::SeasonNumber(), 4);
  t.Build();
  t.Open();
  EXPECT_EQ(t.liges->view.league, 1);
  EXPECT_TRUE(t.phone.Has(GiftLeague(1, 4)));
  // Six steps and a promotion in season 3 give nothing here: season 4 starts at league 1 with its
  // first gift only.
  EXPECT_FALSE(t.phone.Has(GiftLeague(2, 4)));
  EXPECT_TRUE(t.phone.Has(League(2, 3)));
  EXPECT_EQ(t.liges->view.goldText, "به پله طلایی رسیدی");
}

TEST(LadderScreen, claiming_gifts_pays_once_and_marks_them_claimed) {
  Ladder t;
  t.phone.Set(saved_state::SeasonNumber(), 2);
  t.Steps(1, 6, 2);
  t.phone.Mark(League(2, 2));
  t.Steps(2, 6, 2);
  t.phone.Mark(League(3, 2));
  t.Steps(3, 6, 2);
  t.phone.Set(saved_state::Coins(), 0);
  t.Build();
  t.Open();
  // With step 6 of league 3 done the player moves past the 18 steps, to league 4, which has no bar
  // position.
  EXPECT_EQ(t.liges->view.league, 4);
  EXPECT_FALSE(t.liges->view.bar);
  t.phone.In([&] { t.liges->set_button_climb("pack3", 5); });
  EXPECT_TRUE(t.packs->view.opening.active);
  EXPECT_EQ(t.packs->view.opening.counter, "6");
  EXPECT_EQ(t.phone.Get(GiftLeague(5, 2)), 1);
  t.phone.In([&] { t.liges->set_button_climb("coin", 1); });
  const int coins = t.phone.Get(saved_state::Coins());
  // The amount is random from 50 to 149, so it is remembered and compared instead of being fixed.
  EXPECT_GE(coins, 50);
  EXPECT_LT(coins, 150);
  EXPECT_EQ(t.coinPanel->valueText, "+" + std::to_string(coins));
  t.phone.In([&] {
    // The panel is closed first, so the second claim is stopped by the key already being 1 and not
    // by an open panel.
    t.coinPanel->gameObject().SetActive(false);
    t.liges->set_button_climb("coin", 1);
  });
  EXPECT_EQ(t.phone.Get(saved_state::Coins()), coins);
  t.phone.In([&] { t.liges->set_button_climb("bogus", 18); });
  // The unknown name pays nothing and leaves the gift reached but unclaimed.
  EXPECT_EQ(t.phone.Get(GiftLeague(18, 2)), 0);
  EXPECT_EQ(t.uploads.requested, 4);
}

TEST(SeasonPolling, the_number_follows_the_back_end_and_a_change_while_running_switches_keys) {
  FakeBackend backend;
  Phone phone;
  backend.SetSeason(R"({"season_number":3})");
  LogCapture logs;
  phone.In([&] {
    auto* season = GameObject::Create("season")->AddComponent<SeasonManager>();
    season->seasonApiUrl = backend.Url("/zelvaro/season_number/get_season.php");
  });
  ASSERT_TRUE(phone.StepUntil([&] { return progress::Season() == 3; }));
  EXPECT_TRUE(logs.Contains("Season number updated to: 3"));
  phone.Mark(League(3, 3));
  // League 2 was never marked, so the current league is the highest one marked, not the end of an
  // unbroken row.
  EXPECT_EQ(phone.In([] { return progress::CurrentLeague(progress::Season()); }), 3);
  backend.SetSeason(R"({"season_number":4})");
  ASSERT_TRUE(phone.StepUntil([&] { return progress::Season() == 4; }, 0.25f));
  // No league is marked for season 4, which counts as league 1.
  EXPECT_EQ(phone.In([] { return progress::CurrentLeague(progress::Season()); }), 1);
  const std::size_t asked = backend.Count("/zelvaro/season_number/");
  // Two more requests bring the same number, and the update is logged once only, so an unchanged
  // season is not reported again.
  EXPECT_TRUE(phone.StepUntil([&] { return backend.Count("/zelvaro/season_number/") >= asked + 2; },
                              0.25f));
  EXPECT_EQ(logs.Count("Season number updated to: 4"), 1u);
}

TEST(SeasonPolling, failures_and_unreadable_answers_default_to_season_one_only_when_unknown) {
  // An empty body, text that isn't JSON and a value of the wrong type are all handled as a
  // failure. The store is new in each round, so the default of 1 is written.
  for (const char* body : {"", "garbage", R"({"season_number":"x"})"}) {
    SCOPED_TRACE(body);
    FakeBackend backend;
    Phone phone;
    backend.SetSeason(body);
    LogCapture logs;
    phone.In([&] {
      GameObject::Create("season")->AddComponent<SeasonManager>()->seasonApiUrl =
          backend.Url("/zelvaro/season_number/get_season.php");
    });
    ASSERT_TRUE(phone.StepUntil([&] { return SecurePlayerPrefs::Has(saved_state::SeasonNumber()); }));
    EXPECT_EQ(phone.Get(saved_state::SeasonNumber()), 1);
    EXPECT_TRUE(logs.Contains("Error getting season number: "));
  }
  FakeBackend backend;
  Phone phone;
  // With a known season a failure must not reset it to 1, since that would switch the player to
  // another season's keys.
  phone.Set(saved_state::SeasonNumber(), 7);
  backend.down = true;
  phone.In([&] {
    GameObject::Create("season")->AddComponent<SeasonManager>()->seasonApiUrl =
        backend.Url("/zelvaro/season_number/get_season.php");
  });
  // A second request while the back end is down also shows that polling goes on after a failure.
  ASSERT_TRUE(phone.StepUntil([&] { return backend.Count("/zelvaro/season_number/") >= 2; }, 0.5f));
  EXPECT_EQ(phone.Get(saved_state::SeasonNumber()), 7);
}

TEST(RecentMatches, five_of_seven_entries_are_shown_newest_first) {
  Phone phone;
  for (int i = 1; i <= 7; ++i) {
    phone.Set(saved_state::UsernameOpponent(i), "rival" + std::to_string(i));
    // i % 3 against one opposing goal gives 1-1, 2-1 and 0-1 for the first three: a draw, a win
    // and a loss.
    phone.Set(saved_state::GoalMe(i), i % 3);
    phone.Set(saved_state::GoalOpponent(i), 1);
  }
  manager_maches* list = phone.In([] {
    return GameObject::Create("maches")->AddComponent<manager_maches>();
  });
  ASSERT_EQ(list->shown.size(), 5u);
  EXPECT_EQ(list->shown[0].result, "مساوی");
  EXPECT_EQ(list->shown[0].resultColor, kOrange);
  EXPECT_EQ(list->shown[1].result, "پیروزی");
  EXPECT_EQ(list->shown[2].result, "شکست");
  EXPECT_EQ(list->shown[2].score, "0 - 1");
  EXPECT_EQ(list->shown[0].myName, "بازیکن");
  // Entry 1 is shown first, so the fifth row is rival5 and entries 6 and 7 are left out.
  EXPECT_EQ(list->shown[4].opponentName, "rival5");
}

}  // namespace
}  // namespace zelvaro::testing
