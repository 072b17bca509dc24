/*
 * Covers what the player is given or buys outside card upgrades: crown track gifts, a promotional
 * gift, gem-priced coins, level-up rewards, and the countdowns and icon flights around them.
 * Components are driven through a simulated phone, whose In call makes its App current for engine
 * and PlayerPrefs access, while Step and Run let frames pass. Several objects are created
 * inactive, filled in and only then activated, because they read their fields on waking. Saved
 * gift keys share one convention: missing is not reached, 0 is reached but unclaimed, 1 is
 * claimed.
 */
#include <gtest/gtest.h>

#include "ProgressionWorld.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"
#include "progression/IconAnimator.h"
#include "progression/ServerTimer.h"
#include "progression/coin_rewie.h"
#include "progression/manager_gift_tiket.h"
#include "progression/manager_level.h"
#include "progression/manager_packs.h"
#include "progression/manegr_shop.h"

namespace zelvaro::testing {
namespace {

using saved_state::IndexGiftFree;
using saved_state::IndexGiftTiket;

// Holds one crown track with its pack and evolution panels. Build prepares it and Open shows it,
// so a test can store a golden ticket in between.
struct Track {
  Phone phone;
  ProfileUploadRequest uploads;
  manager_gift_tiket* track = nullptr;
  manager_packs* packs = nullptr;
  coin_rewie* evolutionPanel = nullptr;

  void Build(int season, int crowns) {
    // The crowns are stored per season, so the season number and the crown key must agree.
    phone.Set(saved_state::SeasonNumber(), season);
    phone.Set(saved_state::NumberCrown(season), crowns);
    phone.In([&] {
      packs = GameObject::Create("packs")->AddComponent<manager_packs>();
      GameObject* panel = GameObject::Create("rewie_evolution_season");
      panel->SetActive(false);
      evolutionPanel = panel->AddComponent<coin_rewie>();
      GameObject* screen = GameObject::Create("crowns");
      screen->SetActive(false);
      track = screen->AddComponent<manager_gift_tiket>();
      // Gift n is entry n - 1. Both lists must be filled in before Open, which may replace entries
      // according to the season.
      track->list_gifts_tiket = {"evolution_season", "pack2", "gem", "coin"};
      track->list_gifts_free = {"coin", "pack2", "gem", "mystery"};
      track->rewie_evolution = evolutionPanel;
      track->managerPacks = packs;
      track->FullProfileSenderV2 = &uploads;
    });
  }
  void Open() {
    phone.In([&] {
      track->Awake();
      track->gameObject().SetActive(true);
    });
  }
};

TEST(CrownTrack, thirty_seven_crowns_reach_four_tiers_and_the_bar_reads_seven) {
  Track t;
  t.Build(3, 37);
  t.Open();
  // The first tier needs no crowns and each further one needs ten: 37 / 10 = 3, plus 1 gives tier
  // 4, and the remainder 7 is the bar's "7/10".
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(t.phone.Get(IndexGiftTiket(i, 3)), 0) << i;
    EXPECT_TRUE(t.phone.Has(IndexGiftFree(i, 3))) << i;
  }
  EXPECT_FALSE(t.phone.Has(IndexGiftFree(5, 3)));
  EXPECT_EQ(t.track->view.crownText, "7/10");
  EXPECT_EQ(t.track->view.index_gift, "4");
  EXPECT_EQ(t.track->view.slider, 4 * 1523.0f + 3497);
  EXPECT_EQ(t.track->view.golden_tiket2, "با بلیت\nطلایی");
  // The key for tier 2 is already 0, yet the view stays locked, because the ticket row also needs
  // the season's golden ticket. The free row depends on the tier alone.
  EXPECT_EQ(t.track->view.gifts_tiket[1].state, GiftViewState::Locked);
  EXPECT_EQ(t.track->view.gifts_free[1].state, GiftViewState::Claimable);
  // The golden-ticket gift becomes claimable as soon as the ticket is held.
  t.phone.Mark(saved_state::SeasonOffer(3));
  // Writing the ticket key doesn't redraw the row; it is rebuilt by this call, and the view is
  // checked after a frame.
  t.phone.In([&] { t.track->set_gifts_tiket(); });
  t.phone.Step();
  EXPECT_EQ(t.track->view.gifts_tiket[1].state, GiftViewState::Claimable);
  EXPECT_EQ(t.track->view.golden_tiket, "بیشتر جایزه\nمیگیری!");
}

TEST(CrownTrack, claims_open_packs_and_the_evolution_only_in_its_season) {
  Track t;
  t.Build(5, 12);
  t.phone.Mark(saved_state::SeasonOffer(5));
  t.Open();
  // Outside the evolution's season Open swaps this entry for a pack, so the player is not offered
  // a gift that can't be granted.
  EXPECT_EQ(t.track->list_gifts_tiket[0], "pack3");
  t.phone.In([&] { t.track->set_button_climb2("pack2", 2); });
  EXPECT_EQ(t.packs->view.opening.counter, "5");
  EXPECT_EQ(t.phone.Get(IndexGiftFree(2, 5)), 1);
  // The name is passed directly here, past the swapped list. The gift is used up, but no evolution
  // is stored in season 5.
  t.phone.In([&] { t.track->set_button_climb("evolution_season", 2); });
  EXPECT_EQ(t.phone.Get(IndexGiftTiket(2, 5)), 1);
  EXPECT_FALSE(t.phone.Has(saved_state::CardEvolution("nordel")));
  // An unknown gift name pays nothing and leaves the key at 0, so the gift is not lost.
  t.phone.In([&] { t.track->set_button_climb2("mystery", 1); });
  EXPECT_EQ(t.phone.Get(IndexGiftFree(1, 5)), 0);

  Track six;
  // Zero crowns are enough, since the evolution is the first entry and tier 1 is open from the
  // start.
  six.Build(6, 0);
  six.phone.Mark(saved_state::SeasonOffer(6));
  six.Open();
  EXPECT_TRUE(six.track->view.gifts_tiket[0].evolvedHead);
  EXPECT_EQ(six.track->view.gifts_tiket[0].label, "تکامل نوردل");
  six.phone.In([&] { six.track->set_button_climb("evolution_season", 1); });
  // The evolution is granted switched off, together with one card point; the player has to turn it
  // on.
  EXPECT_EQ(six.phone.Get(saved_state::CardEvolution("nordel")), "off");
  EXPECT_EQ(six.phone.Get(saved_state::CardPoints("nordel")), 1);
  EXPECT_EQ(six.phone.Get(IndexGiftTiket(1, 6)), 1);
}

TEST(PromotionalGift, asked_until_switched_on_then_shown_until_taken) {
  FakeBackend backend;
  Phone phone;
  // Each call adds a new asking component, as a new start of the game would, and lets its request
  // finish. The stored key carries the state from one call to the next.
  auto start = [&] {
    phone.In([&] {
      GameObject::Create("gift")->AddComponent<recive_gift_mili>()->apiUrl =
          backend.Url("/tavrin/zelvaro/manager_mili_gift/get_manager_mili_gift.php");
    });
    phone.Settle();
  };
  manager_mili_gift* button =
      phone.In([] { return GameObject::Create("mili")->AddComponent<manager_mili_gift>(); });
  start();
  // Neither a back end without a gift nor an unreadable answer may store the key, or later starts
  // would stop asking.
  EXPECT_FALSE(phone.In([] { return PlayerPrefs::Has(plain_settings::ReciveGiftMili()); }));
  backend.SetGift("not json");
  start();
  EXPECT_FALSE(phone.In([] { return PlayerPrefs::Has(plain_settings::ReciveGiftMili()); }));
  backend.SetGift(R"({"enabled":1,"manager_mili_gift":1})");
  start();
  phone.Step();
  EXPECT_TRUE(button->giftButtonActive);
  // Once the key exists a start sends no request, so the count must not move.
  const std::size_t asked = backend.Count("/tavrin/zelvaro/manager_mili_gift/");
  start();
  EXPECT_EQ(backend.Count("/tavrin/zelvaro/manager_mili_gift/"), asked);
  button->giftPageUrl = "https://example.invalid/gift";
  phone.In([&] { button->recive_gift_mili(); });
  phone.Step();
  EXPECT_FALSE(button->giftButtonActive);
  // The value 2 marks the gift as taken. It hides the button while the key's presence still stops
  // further requests.
  EXPECT_EQ(phone.In([] { return PlayerPrefs::Get(plain_settings::ReciveGiftMili()); }), 2);
  EXPECT_EQ(button->openedUrl, "https://example.invalid/gift");
}

TEST(CoinShop, an_offer_needs_its_full_gem_price) {
  Phone phone;
  phone.Set(saved_state::Coins(), 10);
  // One gem below the price of 75, to test the limit from just below; 75 is tried after it.
  phone.Set(saved_state::Gems(), 74);
  manegr_shop* shop = phone.In([] { return GameObject::Create("shop")->AddComponent<manegr_shop>(); });
  phone.In([&] { shop->buy_coins(1500); });
  EXPECT_EQ(shop->img.title, "خرید 1500 سکه");
  EXPECT_EQ(shop->img.price.color, kRed);
  EXPECT_EQ(shop->img.action, ShopAction::TooFewGems);
  // buy_sabz is called although the dialog refused. It checks the gems itself, so neither balance
  // changes.
  phone.In([&] { shop->buy_sabz(1500, 75); });
  EXPECT_EQ(phone.Get(saved_state::Gems()), 74);
  EXPECT_EQ(phone.Get(saved_state::Coins()), 10);
  phone.Set(saved_state::Gems(), 75);
  phone.In([&] {
    shop->buy_coins(1500);
    // Uses the amounts that buy_coins put in the dialog: 75 - 75 = 0 gems and 10 + 1500 = 1510
    // coins.
    shop->buy_sabz(shop->img.coins, shop->img.gems);
  });
  EXPECT_EQ(phone.Get(saved_state::Gems()), 0);
  EXPECT_EQ(phone.Get(saved_state::Coins()), 1510);
  EXPECT_FALSE(shop->img.active);
  phone.Set(saved_state::Gems(), -40);
  phone.In([&] { shop->buy_coins(300); });
  EXPECT_EQ(shop->img.action, ShopAction::TooFewGems);
  phone.In([&] { shop->buy_coins(1000); });
  // 1000 is not an amount on offer, so there is no action at all, not even the one for too few
  // gems.
  EXPECT_EQ(shop->img.action, ShopAction::None);
}

TEST(IconFlight, a_pool_of_ten_flies_ten_of_fifteen) {
  Phone phone;
  CoinsManager* coins = phone.In([] {
    GameObject* counter = GameObject::Create("counter");
    counter->transform().SetPosition({4, 3, 0});
    GameObject* holder = GameObject::Create("coins");
    holder->SetActive(false);
    auto* animator = holder->AddComponent<CoinsManager>();
    animator->target = counter;
    // Has to be set before activation, which is when the pool gets its size.
    animator->maxCoins = 10;
    holder->SetActive(true);
    return animator;
  });
  phone.In([&] { coins->Animate({0, 0, 0}, 15); });
  // All ten pooled icons are in flight. The other five are dropped, not queued: after the run the
  // counter shows 10 and the whole pool is idle again.
  EXPECT_EQ(coins->Idle(), 0u);
  phone.Run(1.2f);
  EXPECT_EQ(coins->Coins(), 10);
  EXPECT_EQ(coins->Idle(), 10u);
}

TEST(PlayerLevel, a_level_up_shows_one_panel_that_pays_200_coins_and_holds_time) {
  Phone phone;
  phone.Set(saved_state::Level(), 1);
  phone.Set(saved_state::Experience(), 300);
  phone.Set(saved_state::Coins(), 0);
  ProfileUploadRequest uploads;
  manager_level* level = phone.In([&] {
    GameObject* panel = GameObject::Create("level_up");
    panel->SetActive(false);
    auto* up = panel->AddComponent<manager_levelup>();
    up->Tournament_Won = GameObject::Create("Tournament_Won")->AddComponent<AudioSource>();
    up->Tournament_Won->clip = {"Tournament_Won", 1};
    GameObject* holder = GameObject::Create("level");
    holder->SetActive(false);
    auto* l = holder->AddComponent<manager_level>();
    l->levelUpEffect = up;
    l->FullProfileSenderV2 = &uploads;
    holder->SetActive(true);
    return l;
  });
  EXPECT_FALSE(phone.In([&] { return level->levelUpEffect->Tournament_Won->isPlaying(); }));
  phone.In([&] { level->AddHP(700); });
  EXPECT_TRUE(phone.In([&] { return level->levelUpEffect->Tournament_Won->isPlaying(); })) << "the level-up sound";
  EXPECT_EQ(level->GetLevel(), 3);
  // 300 + 700 = 1000 pays 308 for level 1 and 332 for level 2. The remaining 360 is below the 372
  // needed at level 3, so the loop stops there.
  EXPECT_EQ(level->GetHP(), 300 + 700 - 308 - 332);
  // Two levels gained in one call still open one panel, so 200 coins are paid, not 400.
  EXPECT_EQ(phone.Get(saved_state::Coins()), 200);
  // The panel stops game time until remove() sets the scale back to 1.
  EXPECT_EQ(phone.In([] { return Time::timeScale(); }), 0.0f);
  EXPECT_EQ(level->display1.hpText, "360/372");
  phone.Step();
  phone.Step();
  EXPECT_EQ(uploads.requested, 1);
  phone.In([&] { level->levelUpEffect->remove(); });
  EXPECT_EQ(phone.In([] { return Time::timeScale(); }), 1.0f);
  // Adding nothing must not open the panel again and pay a second time.
  phone.In([&] { level->AddHP(0); });
  EXPECT_EQ(phone.Get(saved_state::Coins()), 200);
}

TEST(PlayerLevel, stored_experience_above_the_need_converts_at_start_without_a_panel) {
  Phone phone;
  phone.Set(saved_state::Level(), 250);
  phone.Set(saved_state::Experience(), -5);
  manager_level* top = phone.In([] { return GameObject::Create("l")->AddComponent<manager_level>(); });
  // A stored level above the top is read as 200, and negative experience as 0.
  EXPECT_EQ(top->GetLevel(), 200);
  EXPECT_EQ(top->GetHP(), 0);
  Phone other;
  other.Set(saved_state::Level(), 1);
  // 700 - 308 - 332 = 60, so two levels are gained on loading. They are saved but pay no coins,
  // because no panel is shown.
  other.Set(saved_state::Experience(), 700);
  other.Set(saved_state::Coins(), 0);
  manager_level* carried = other.In([] { return GameObject::Create("l")->AddComponent<manager_level>(); });
  EXPECT_EQ(carried->GetLevel(), 3);
  EXPECT_EQ(other.Get(saved_state::Level()), 3);
  EXPECT_EQ(other.Get(saved_state::Coins()), 0);
}

TEST(SeasonCountdown, days_and_hours_from_the_back_end_end_and_kept_on_failure) {
  FakeBackend backend;
  Phone phone;
  backend.SetSeasonEnd("2027-01-04T05:00:00+00:00");
  ServerTimer* timer = phone.In([&] {
    auto* t = GameObject::Create("season_timer")->AddComponent<ServerTimer>();
    t->serverUrl = backend.Url("/quorvel/zelvaro_manager/timer_sison/gettime.php");
    // A fixed clock makes the text exact: from 1 January 00:00 to 4 January 05:00 is 3 days and 5
    // hours.
    t->phoneNow = [] { return std::int64_t{1798761600}; };  // 2027-01-01T00:00Z
    t->updateInterval = 10;
    return t;
  });
  ASSERT_TRUE(phone.StepUntil([&] { return !timer->timerText.empty(); }));
  EXPECT_EQ(timer->timerText, "3 روز و 5 ساعت");
  EXPECT_EQ(timer->timerText3, "3 روز و 5 ساعت");
  backend.SetSeasonEnd("whenever");
  // Eleven seconds is longer than the ten-second interval, so the timer asks again; Settle lets
  // the answer arrive. An unreadable date keeps the last good text.
  phone.Run(11, 0.5f);
  phone.Settle();
  EXPECT_EQ(timer->timerText, "3 روز و 5 ساعت");
  backend.SetSeasonEnd("2026-12-31T00:00:00Z");
  phone.Run(11, 0.5f);
  phone.Settle();
  // An end date in the past puts the closing message in timerText2, while timerText3 keeps the
  // last countdown.
  EXPECT_EQ(timer->timerText2, "زمان به پایان رسید");
  EXPECT_EQ(timer->timerText3, "3 روز و 5 ساعت");
}

TEST(FillDownOverlay, counts_down_on_game_time_and_hides_its_child) {
  Phone phone;
  manager_timer_emout* overlay = phone.In([] {
    GameObject* holder = GameObject::Create("emout");
    holder->SetActive(false);
    GameObject::Create("a", holder);
    GameObject* child = GameObject::Create("b", holder);
    child->SetActive(false);
    auto* o = holder->AddComponent<manager_timer_emout>();
    // Counts from 0, so this picks "b". It is set while the holder is inactive, because the child
    // is looked up on activation.
    o->childIndex = 1;
    o->duration = 2;
    holder->SetActive(true);
    return o;
  });
  ASSERT_NE(overlay->targetChild, nullptr);
  phone.In([&] { overlay->StartTimer(); });
  EXPECT_TRUE(overlay->targetChild->activeSelf());
  phone.Run(1.0f);
  // One of two seconds has passed, so half is left; the tolerance allows for frame steps. After
  // 2.1 seconds in all, the fill stops at exactly 0 and doesn't go below it.
  EXPECT_NEAR(overlay->fill, 0.5f, 0.05f);
  phone.Run(1.1f);
  EXPECT_EQ(overlay->fill, 0.0f);
  EXPECT_FALSE(overlay->targetChild->activeSelf());
}

}  // namespace
}  // namespace zelvaro::testing
