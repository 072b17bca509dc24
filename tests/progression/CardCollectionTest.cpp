/*
 * Runs the card collection against a fake back end and a simulated phone store: loading the
 * catalogue, unlocking, selecting, evolving and upgrading cards. Cards::Build starts
 * manager_players2 and waits for its catalogue, so values stored before Build act as an earlier
 * save and values stored after it need a refresh call or a frame to show. Tests then check both
 * the saved keys and the view that the manager fills in.
 */
#include <gtest/gtest.h>

#include "ProgressionWorld.h"
#include "common/base/Log.h"
#include "progression/IconAnimator.h"
#include "progression/manager_level.h"
#include "progression/manager_players2.h"

namespace zelvaro::testing {
namespace {

using saved_state::CardLevel;
using saved_state::CardPoints;

// Four entries give three cards, because "gone" is inactive and is dropped on loading. An Epic
// card with an evolution and a Rare one whose headKey is another card's id cover the picture
// choices.
constexpr const char* kDocument = R"({"players":[
  {"id":"tolvar","displayName":"t","rarity":"Common","shoot":5,"speed":4,"jump":5,"headKey":"tolvar"},
  {"id":"nordel","displayName":"n","rarity":"Epic","shoot":6,"speed":7,"jump":6,"headKey":"x","evolution":"Freeze"},
  {"id":"zimbrel","displayName":"z","rarity":"Rare","shoot":3,"speed":3,"jump":3,"headKey":"benkor"},
  {"id":"gone","isActive":false}]})";

struct Cards {
  FakeBackend backend;
  Phone phone;
  ProfileUploadRequest uploads;
  manager_players2* cards = nullptr;
  manager_level* level = nullptr;

  // Fields are filled in within the same In call that creates the components, before any frame is
  // stepped. Anything that should look like an old save must be stored before this call.
  void Build() {
    phone.In([&] {
      GameObject* panel = GameObject::Create("info_level_up");
      panel->SetActive(false);
      auto* up = panel->AddComponent<manager_levelup>();
      level = GameObject::Create("manager_level")->AddComponent<manager_level>();
      level->levelUpEffect = up;
      cards = GameObject::Create("manager_players2")->AddComponent<manager_players2>();
      cards->playersUrl = backend.Url("/tavrin/cart_manager/data/players.json");
      cards->FullProfileSenderV2 = &uploads;
      cards->managerLevel = level;
    });
    // The catalogue arrives over several frames. A failed ASSERT leaves only Build, not the
    // calling test, so later lines of the test would still run.
    ASSERT_TRUE(phone.StepUntil([&] { return cards->dataReady; }));
  }
};

TEST(CardCollection, every_bad_catalogue_answer_falls_back_to_the_sixteen_cards) {
  // Two outcomes are told apart by their log line: a failed fetch, which includes status 200 with
  // an empty body, and a body that arrives but yields no cards. A wrongly typed field counts as
  // the second kind. Both end in the same built-in list.
  struct Case {
    int status;
    const char* body;
    const char* log;
  };
  const Case cases[] = {
      {500, "oops", "Players JSON fetch failed -> using local fallback. Error: "},
      {200, "", "Players JSON fetch failed -> using local fallback. Error: "},
      {200, "{not json", "Players JSON empty -> using local fallback."},
      {200, R"({"players":[]})", "Players JSON empty -> using local fallback."},
      {200, R"({"other":1})", "Players JSON empty -> using local fallback."},
      {200, R"({"players":[{"id":"a","speed":"fast"}]})", "Players JSON empty -> using local fallback."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Cards t;
    t.backend.SetCatalogue(c.status, c.body);
    LogCapture logs;
    t.Build();
    EXPECT_TRUE(logs.Contains(c.log));
    ASSERT_EQ(t.cards->players.size(), 16u);
    EXPECT_EQ(t.cards->players[0].id(), "tolvar");
  }
  Cards down;
  // An unreachable back end has no status or body at all, so it is tried apart from the table.
  down.backend.down = true;
  down.Build();
  EXPECT_EQ(down.cards->players.size(), 16u);
}

TEST(CardCollection, a_fresh_install_unlocks_the_starters_and_selects_tolvar) {
  Cards t;
  t.Build();
  for (const char* key : {"tolvar", "benkor", "kumbel", "zimbrel"}) {
    EXPECT_TRUE(t.phone.Has(saved_state::CardUnlocked(key))) << key;
  }
  EXPECT_FALSE(t.phone.Has(saved_state::CardUnlocked("xolbet")));
  EXPECT_EQ(t.phone.Get(saved_state::SelectedPlayer()), "tolvar");
  for (const auto& card : t.cards->players) EXPECT_EQ(t.phone.Get(CardLevel(card.id())), 1);
  EXPECT_EQ(t.cards->view.selected.cardKey, "tolvar");
  EXPECT_EQ(t.cards->view.selected.bar.text, "0/10");
  // The selected card is in neither grid: 2 unlocked + 13 locked + the selected one make the 16
  // cards.
  EXPECT_EQ(t.cards->view.unlockedGrid.size(), 2u);
  EXPECT_EQ(t.cards->view.lockedGrid.size(), 13u);
  EXPECT_EQ(t.cards->view.lockedRows, 3);
  EXPECT_EQ(t.phone.Get(saved_state::CardSpeed("tolvar")), 4);
}

TEST(CardCollection, the_back_end_catalogue_is_used_when_it_reads) {
  Cards t;
  t.backend.SetCatalogue(200, kDocument);
  // Stored before Build so that the card already gets its evolved head while the catalogue loads.
  t.phone.Set(saved_state::CardEvolution("nordel"), std::string("on"));
  t.Build();
  ASSERT_EQ(t.cards->players.size(), 3u);
  EXPECT_EQ(t.cards->Find("nordel")->headSprite, (HeadPicture{0, true, false}));
  EXPECT_EQ(t.cards->Find("zimbrel")->headSprite.index, 1);
  EXPECT_EQ(t.cards->view.unlockedGrid.size(), 1u);
  t.phone.In([&] { t.cards->setting_info_player_onlocked("nordel"); });
  EXPECT_EQ(t.cards->view.info.evolutionStatus, "تکامل فعال هست");
  EXPECT_EQ(t.cards->view.info.evolutionSwitchLabel, "تکامل غیر فعال شه");
  EXPECT_EQ(t.cards->view.info.rarityText, "افسانه\u200cای");
  // Switching the evolution of a card that is not selected selects it.
  t.phone.In([&] { t.cards->set_evolution_card(true, "nordel"); });
  EXPECT_EQ(t.phone.Get(saved_state::CardEvolution("nordel")), "off");
  EXPECT_EQ(t.phone.Get(saved_state::SelectedPlayer()), "nordel");
  // No normal head is listed for the evolution card: it keeps the picture it has.
  EXPECT_EQ(t.cards->Find("nordel")->headSprite, (HeadPicture{0, true, false}));
}

TEST(CardCollection, an_upgrade_spends_points_and_coins_and_pays_experience) {
  Cards t;
  t.Build();
  t.phone.Set(CardLevel("kumbel"), 2);
  t.phone.Set(CardPoints("kumbel"), 25);
  t.phone.Set(saved_state::Coins(), 600);
  t.phone.In([&] {
    // The level was written straight to the store, so the needed points and the price must be
    // worked out again before the info panel reads them.
    t.cards->set_level_hp_players();
    t.cards->setting_info_player_onlocked("kumbel");
  });
  EXPECT_EQ(t.cards->view.info.upgradeAction, UpgradeAction::LevelUp);
  EXPECT_EQ(t.cards->view.info.upgradePrice.text, "500");
  // Loading may already have asked for uploads, so only the increase is checked.
  const int uploads = t.uploads.requested;
  t.phone.In([&] { t.cards->level_up_player("kumbel"); });
  EXPECT_EQ(t.phone.Get(CardLevel("kumbel")), 3);
  // Level 2 needs 20 points and costs 500 coins: 25 - 20 leaves 5 points and 600 - 500 leaves 100
  // coins. The need and price stored next are those of level 3, 30 and 750.
  EXPECT_EQ(t.phone.Get(CardPoints("kumbel")), 5);
  EXPECT_EQ(t.phone.Get(saved_state::CardPointsNeeded("kumbel")), 30);
  EXPECT_EQ(t.phone.Get(saved_state::CardLevelPrice("kumbel")), 750);
  EXPECT_EQ(t.phone.Get(saved_state::Coins()), 100);
  // A stat is its base value times the level: speed 6 at level 3 means a base of 2, which is also
  // the "+2" gain shown.
  EXPECT_EQ(t.phone.Get(saved_state::CardSpeed("kumbel")), 6);
  EXPECT_EQ(t.level->GetHP(), 22);
  EXPECT_EQ(t.cards->view.levelUp.levelText, "سطح : 3");
  EXPECT_EQ(t.cards->view.levelUp.speedGain, "+2");
  EXPECT_GT(t.uploads.requested, uploads);
}

TEST(CardCollection, too_few_coins_or_gems_grant_nothing_and_never_go_negative) {
  Cards t;
  t.Build();
  t.phone.Set(CardLevel("benkor"), 2);
  t.phone.Set(CardPoints("benkor"), 20);
  // The points are exactly enough, so the 20 coins missing from the price of 500 are the only
  // obstacle.
  t.phone.Set(saved_state::Coins(), 480);
  t.phone.Set(saved_state::Gems(), 0);
  t.phone.In([&] {
    t.cards->set_level_hp_players();
    t.cards->setting_info_player_onlocked("benkor");
  });
  EXPECT_EQ(t.cards->view.info.upgradeAction, UpgradeAction::NoLevelUp);
  EXPECT_EQ(t.cards->view.info.upgradePrice.color, kRed);
  t.phone.In([&] { t.cards->level_up_player("benkor"); });
  EXPECT_EQ(t.phone.Get(CardLevel("benkor")), 2);
  EXPECT_EQ(t.phone.Get(saved_state::Coins()), 480);
  t.phone.In([&] { t.cards->no_level_up("benkor"); });
  // A shortage of 20 coins is rounded to a whole gem. With no gems held the button leads to the
  // shop.
  EXPECT_EQ(t.cards->view.topUp.gems, 1);
  EXPECT_EQ(t.cards->view.topUp.action, TopUpAction::OpenShop);
  // The purchase checks the gem balance itself, so calling it without enough gems changes neither
  // balance and opens the shop.
  t.phone.In([&] { t.cards->buy_gold_by_gem("benkor", 1); });
  EXPECT_EQ(t.phone.Get(saved_state::Gems()), 0);
  EXPECT_EQ(t.phone.Get(saved_state::Coins()), 480);
  EXPECT_TRUE(t.cards->view.shopPanel);
  t.phone.Set(saved_state::Gems(), 3);
  t.phone.In([&] {
    // Asks again because the offer was worked out with 0 gems. One gem then covers the gap: 480 +
    // 20 = 500, just the price, and the upgrade brings the coins to 0.
    t.cards->no_level_up("benkor");
    t.cards->buy_gold_by_gem("benkor", t.cards->view.topUp.gems);
  });
  EXPECT_EQ(t.phone.Get(saved_state::Gems()), 2);
  EXPECT_EQ(t.phone.Get(saved_state::Coins()), 500);
  t.phone.In([&] { t.cards->level_up_player("benkor"); });
  EXPECT_EQ(t.phone.Get(CardLevel("benkor")), 3);
  EXPECT_EQ(t.phone.Get(saved_state::Coins()), 0);
}

TEST(CardCollection, tampered_levels_and_points_are_read_within_the_curve) {
  Cards t;
  t.phone.Set(CardLevel("tolvar"), 4000);
  t.phone.Set(CardPoints("tolvar"), 99999);
  t.phone.Set(CardLevel("benkor"), -3);
  t.phone.Set(CardPoints("benkor"), -50);
  t.phone.Set(saved_state::Coins(), -900);
  t.phone.Set(saved_state::SelectedPlayer(), std::string("no_such_card"));
  t.Build();
  EXPECT_EQ(t.phone.Get(saved_state::SelectedPlayer()), "tolvar");
  // Level 4000 is read as the top level, 15, so speed is 4 * 15 = 60. Level -3 is read as 0, which
  // makes the speed 0.
  EXPECT_EQ(t.phone.Get(saved_state::CardSpeed("tolvar")), 4 * 15);
  EXPECT_EQ(t.phone.Get(saved_state::CardSpeed("benkor")), 0);
  EXPECT_TRUE(t.cards->view.selected.maxLevelMarker);
  EXPECT_FALSE(t.cards->view.selected.bar.active);
  t.phone.Step();
  // A card at the top level has nothing to upgrade to, so its 99999 points don't count.
  EXPECT_FALSE(t.cards->view.badge.active);
  t.phone.In([&] {
    t.cards->level_up_player("tolvar");
    t.cards->setting_info_player_onlocked("benkor");
  });
  // Limits apply on reading only. The stored level and coins stay as they were, and the refused
  // upgrade writes nothing.
  EXPECT_EQ(t.phone.Get(CardLevel("tolvar")), 4000);
  EXPECT_EQ(t.phone.Get(saved_state::Coins()), -900);
  EXPECT_EQ(t.cards->view.info.bar.value, 0);
}

TEST(CardCollection, the_badge_counts_cards_ready_to_upgrade) {
  Cards t;
  t.Build();
  // At level 1 a card needs 10 points, so 10 and 12 both qualify. This card is still locked, and
  // locked cards count too; the level 15 card doesn't, whatever its points.
  t.phone.Set(CardPoints("xolbet"), 10);
  t.phone.Set(CardPoints("yestro"), 12);
  t.phone.Set(CardLevel("wendax"), 15);
  t.phone.Set(CardPoints("wendax"), 500);
  // The badge is refreshed by the frame update, not by writing the points.
  t.phone.Step();
  EXPECT_EQ(t.cards->view.badge.text, "2");
  EXPECT_TRUE(t.cards->view.badge.active);
}

}  // namespace
}  // namespace zelvaro::testing
