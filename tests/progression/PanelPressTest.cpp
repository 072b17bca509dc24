// The progression panels pressed by name, as a thumb presses them: real pointer events at the
// widgets' rectangles drive the components, and the store changes as the rules say.

#include <gtest/gtest.h>

#include "ProgressionWorld.h"
#include "engine/AudioSource.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/art/Theme.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PressByName.h"
#include "engine/ui/RectTransform.h"
#include "progression/CardPanel.h"
#include "progression/CoinShopPanel.h"
#include "progression/LadderPanel.h"
#include "progression/PackPanel.h"
#include "progression/IconAnimator.h"
#include "progression/RewardIcons.h"
#include "progression/RewardPanel.h"
#include "progression/coin_rewie.h"
#include "progression/manager_liges.h"
#include "progression/manager_packs.h"
#include "progression/manager_players2.h"
#include "progression/manegr_shop.h"

namespace zelvaro::testing {
namespace {

using saved_state::CardLevel;
using saved_state::CardPoints;
using saved_state::Chest;
using saved_state::Coins;
using saved_state::Gems;
using saved_state::Pack;

// A phone with the menu's progression components and their panels on one canvas.
struct Menu {
  // The back-end is made before the phone, and so is destroyed after it, which keeps the server
  // there while the App shuts down.
  FakeBackend backend;
  Phone phone;
  rules::SeededRandom random{7};
  manager_players2* cards = nullptr;
  manager_packs* packs = nullptr;
  manegr_shop* shop = nullptr;

  Menu() {
    phone.In([&] {
      GameObject* root = GameObject::Create("Canvas");
      RectTransform::Of(*root);
      root->AddComponent<Canvas>();
      // The look and the atlas are services of the App, so the kit is made inside its scope once
      // the App exists.
      const PanelKit kit{PanelLookFrom(phone.app().Service<Theme>()), phone.app().Service<SpriteAtlas>()};
      cards = GameObject::Create("cards")->AddComponent<manager_players2>();
      cards->playersUrl = backend.Url("/tavrin/cart_manager/data/players.json");
      packs = GameObject::Create("packs")->AddComponent<manager_packs>();
      packs->managerPlayers = cards;
      packs->random = &random;
      shop = GameObject::Create("shop")->AddComponent<manegr_shop>();
      CardPanel& cardPanel = BuildCardPanel(kit, *root, *cards);
      PackPanel& packPanel = BuildPackPanel(kit, *root, *packs);
      CoinShopPanel& shopPanel = BuildCoinShopPanel(kit, *root, *shop);
      // The shop starts hidden and is brought up by either panel when gems run short, so its being
      // shown is the sign of a refused payment.
      shopPanel.gameObject().SetActive(false);
      // The callbacks hold a reference to the shop panel. Panel and callbacks live in the same App
      // and go together.
      cardPanel.openShop = packPanel.openShop = [&shopPanel] { shopPanel.Open(); };
      // One screen at a time, as the menu shows them.
      packPanel.gameObject().SetActive(false);
    });
    // EXPECT and not ASSERT, because a constructor cannot return early the way ASSERT does.
    EXPECT_TRUE(phone.StepUntil([&] { return cards->dataReady && !packs->players.empty(); }));
  }
  // For presses that must succeed. A test that expects a widget to be out of reach calls ui::Press
  // itself and checks the result. The frame afterwards lets the panels show the change.
  void Press(const char* name) {
    Result<void> pressed = ui::Press(phone.app(), name);
    ASSERT_TRUE(pressed.ok()) << name << ": " << pressed.error().message;
    phone.Step();
  }
  // Find passes over inactive objects, so false means either hidden or not there.
  bool Shown(const char* name) {
    return phone.In([&] { return GameObject::Find(name) != nullptr; });
  }
  // Looks the screens up including inactive ones, since a plain Find would give null for the
  // hidden screen that is about to be shown. After construction the card screen is the one left
  // active, so card tests need no call to this.
  void ShowOnly(const char* screen) {
    phone.In([&] {
      for (const char* name : {"CardScreen", "PackScreen", "Canvas4"}) {
        GameObject::FindIncludingInactive(name)->SetActive(std::string_view(name) == screen);
      }
    });
    phone.Step();
  }
  // Taken before and after an opening, as the cards drawn are not known beforehand.
  int TotalPoints() {
    int sum = 0;
    for (const auto& card : cards->players) sum += phone.Get(CardPoints(card.id()));
    return sum;
  }
};

TEST(PanelPress, a_pack_opens_tap_by_tap_into_cards_coins_a_gem_and_the_summary) {
  Menu t;
  t.phone.Set(Coins(), 100);
  t.phone.Set(Gems(), 4);
  t.phone.Set(Pack(1), std::string("chest1star"));
  t.phone.Set(Chest(1), std::string("opened"));
  t.ShowOnly("PackScreen");
  const int points = t.TotalPoints();

  // The pack was saved as "opened", so the press goes straight to the opening without a dialog.
  t.Press("PackSlot1");
  ASSERT_TRUE(t.Shown("PackOpeningTap"));
  t.Press("PackOpeningTap");
  t.Press("PackOpeningTap");
  EXPECT_TRUE(t.Shown("OpeningCard"));
  const int gained = t.TotalPoints() - points;
  EXPECT_GE(gained, 4) << "two cards of 2 to 5 points each";
  EXPECT_LE(gained, 10);
  EXPECT_TRUE(t.phone.Has(Pack(1))) << "the pack stays until its last step has paid";

  t.Press("PackOpeningTap");
  const int coins = t.phone.Get(Coins());
  // The pack pays 20 to 34 coins on top of the 100 set at the start.
  EXPECT_GE(coins, 120);
  EXPECT_LE(coins, 134);
  t.Press("PackOpeningTap");
  EXPECT_EQ(t.phone.Get(Gems()), 5);
  EXPECT_FALSE(t.phone.Has(Pack(1)));

  // All four steps have paid; this tap only turns the opening into its summary.
  t.Press("PackOpeningTap");
  ASSERT_TRUE(t.Shown("OpeningSummary"));
  // Called directly because the press has to fail here, which the Press helper would report as an
  // error.
  EXPECT_FALSE(ui::Press(t.phone.app(), "PackOpeningClose").ok()) << "the close button comes later";
  t.phone.Run(2.5f);
  t.Press("PackOpeningClose");
  EXPECT_FALSE(t.Shown("PackOpeningTap"));
  EXPECT_EQ(t.phone.Get(Coins()), coins) << "nothing is paid twice";
}

TEST(PanelPress, a_closed_pack_starts_its_timer_from_the_dialog_and_a_second_asks_gems) {
  // This menu has no timer component, so the test follows the saved pack states and not a running
  // countdown.
  Menu t;
  t.phone.Set(Gems(), 3);
  t.phone.Set(Pack(1), std::string("chest2star"));
  t.phone.Set(Chest(1), std::string("close"));
  t.phone.Set(Pack(2), std::string("chest1star"));
  t.phone.Set(Chest(2), std::string("close"));
  t.ShowOnly("PackScreen");
  t.Press("PackSlot1");
  ASSERT_TRUE(t.Shown("PackDialog"));
  // No pack is counting yet, so the main button starts the timer and costs nothing, even with 3
  // gems held.
  t.Press("PackDialogMain");
  EXPECT_EQ(t.phone.Get(Chest(1)), "opening");
  EXPECT_FALSE(t.Shown("PackDialog"));

  // With slot 1 at "opening", the same main button now stands for opening with gems.
  t.Press("PackSlot2");
  t.Press("PackDialogMain");  // 10 gems asked, 3 held: the shop opens, nothing is paid
  EXPECT_EQ(t.phone.Get(Gems()), 3);
  EXPECT_EQ(t.phone.Get(Chest(2)), "close");
  EXPECT_TRUE(t.Shown("Canvas4"));
}

TEST(PanelPress, a_card_is_upgraded_and_missing_coins_are_bought_with_gems) {
  Menu t;
  t.phone.Set(saved_state::SelectedPlayer(), std::string("benkor"));
  t.phone.Set(CardLevel("benkor"), 2);
  t.phone.Set(CardPoints("benkor"), 25);
  t.phone.Set(Coins(), 480);
  t.phone.Set(Gems(), 5);
  // The values were written behind the component's back, so it is told to read the selected card
  // and the levels again before the panel is pressed.
  t.phone.In([&] { t.cards->setting_player1(); t.cards->set_level_hp_players(); });
  t.phone.Step();

  t.Press("CardSelected");
  ASSERT_TRUE(t.Shown("CardInfo"));
  t.Press("CardUpgradeButton");  // 500 coins asked, 480 held: the top-up dialog
  ASSERT_TRUE(t.Shown("CardTopUp"));
  // Only the shortfall is bought: 500 - 480 = 20 coins for 1 gem, which leaves exactly the price.
  t.Press("CardTopUpBuy");
  EXPECT_EQ(t.phone.Get(Coins()), 500);
  EXPECT_EQ(t.phone.Get(Gems()), 4);
  EXPECT_EQ(t.phone.Get(CardLevel("benkor")), 2) << "buying coins is not the upgrade";

  // The same button goes through now that the coins suffice. Level 2 to 3 takes 500 coins and 20
  // points, so the points go from 25 to 5 and the coins to 0.
  t.Press("CardUpgradeButton");
  EXPECT_EQ(t.phone.Get(CardLevel("benkor")), 3);
  EXPECT_EQ(t.phone.Get(CardPoints("benkor")), 5);
  EXPECT_EQ(t.phone.Get(Coins()), 0);
  ASSERT_TRUE(t.Shown("CardLevelUp"));
  t.Press("CardLevelUpClose");
  EXPECT_FALSE(t.Shown("CardLevelUp"));
}

TEST(PanelPress, a_locked_card_opens_its_panel_without_select_or_upgrade) {
  Menu t;
  // No level or points were saved for this card, and the fresh folder holds none, so it is still
  // locked.
  t.Press("LockedCard1");
  ASSERT_TRUE(t.Shown("CardInfo"));
  EXPECT_FALSE(t.Shown("CardSelectButton"));
  EXPECT_FALSE(t.Shown("CardUpgradeButton"));
  t.Press("CardInfoClose");
  EXPECT_FALSE(t.Shown("CardInfo"));
}

TEST(PanelPress, the_coin_shop_exchanges_only_what_the_gems_pay_for) {
  Menu t;
  t.phone.Set(Coins(), 10);
  // The offer costs 75 gems, so 74 is the nearest amount that must be refused.
  t.phone.Set(Gems(), 74);
  t.ShowOnly("Canvas4");
  t.Press("ShopOffer1500");
  ASSERT_TRUE(t.Shown("img"));
  // A refused purchase closes the dialog too, so a closed dialog alone does not show that the
  // exchange took place; the balances do.
  t.Press("button_buy_coin");
  EXPECT_EQ(t.phone.Get(Coins()), 10);
  EXPECT_EQ(t.phone.Get(Gems()), 74);
  EXPECT_FALSE(t.Shown("img"));

  // Exactly the price is enough: the gems end at 0 and the coins at 10 + 1500 = 1510.
  t.phone.Set(Gems(), 75);
  t.Press("ShopOffer1500");
  t.Press("button_buy_coin");
  EXPECT_EQ(t.phone.Get(Coins()), 1510);
  EXPECT_EQ(t.phone.Get(Gems()), 0);
}

TEST(PanelPress, a_league_gift_claimed_by_its_button_shows_the_reward_panel_that_pays) {
  FakeBackend backend;
  Phone phone;
  // The season is saved before the ladder is built, and the claim is recorded under it, as gift 1
  // of season 3.
  phone.Set(saved_state::SeasonNumber(), 3);
  phone.Set(Coins(), 0);
  rules::SeededRandom random{3};
  manager_liges* ladder = nullptr;
  CoinsManager* icons = nullptr;
  phone.In([&] {
    GameObject* root = GameObject::Create("Canvas");
    RectTransform::Of(*root);
    root->AddComponent<Canvas>();
    const PanelKit kit{PanelLookFrom(phone.app().Service<Theme>()), phone.app().Service<SpriteAtlas>()};
    GameObject* holder = GameObject::Create("ladder");
    // Held inactive until the gift list is filled, so the ladder does not start with an empty
    // list. It is switched on before its panel is built.
    holder->SetActive(false);
    ladder = holder->AddComponent<manager_liges>();
    ladder->list_gifts.assign(18, "coin");
    auto* matches = GameObject::Create("matches")->AddComponent<manager_maches>();
    holder->SetActive(true);
    BuildLadderPanel(kit, *root, *ladder, *matches);
    // Built after the screen it serves, so it lies over it.
    coin_rewie& reward = BuildRewardPanel(kit, *root, "rewie_coin");
    reward.random = &random;
    // The ladder pays through this panel: claiming a gift opens it, and it draws the amount, saves
    // it and sets off icons and sound.
    ladder->rewie_coin = &reward;
    icons = GameObject::Create("CoinsManager")->AddComponent<CoinsManager>();
    icons->targetPosition = {2000, 1000, 0};
    DressRewardIcons(kit, *root, *icons, "coin");
    reward.coinsManager = icons;
    reward.AudioSource_coin = GameObject::Create("AudioSource_coin")->AddComponent<AudioSource>();
    reward.AudioSource_coin->clip = {"AudioSource_coin", 0.5f};
  });
  // Counts the active pictures of the icon pool; each activeSelf adds 0 or 1, so idle icons do not
  // count.
  auto flying = [&] {
    return phone.In([&] {
      int shown = 0;
      for (GameObject* picture : GameObject::Find("CoinsManagerIcons")->children()) shown += picture->activeSelf();
      return shown;
    });
  };
  // One frame first, so the new panels have taken their places before pointer events are aimed at
  // them.
  phone.Step();
  EXPECT_FALSE(ui::Press(phone.app(), "LeagueGift2").ok()) << "step 2 is not reached";
  ASSERT_TRUE(ui::Press(phone.app(), "LeagueGift1").ok());
  phone.Step();
  // The coins are in the store one frame after the press, while the icons are still in the air, so
  // the payment does not depend on the animation.
  const int coins = phone.Get(Coins());
  EXPECT_GE(coins, 50);
  EXPECT_LT(coins, 150);
  EXPECT_EQ(phone.Get(saved_state::GiftLeague(1, 3)), 1);
  EXPECT_EQ(flying(), 10) << "the whole pool of coin icons flies to the counter";
  EXPECT_TRUE(phone.In([&] { return ladder->rewie_coin->AudioSource_coin->isPlaying(); })) << "the coins' sound";
  phone.Run(1.2f);
  EXPECT_EQ(flying(), 0);
  // This counts icons that have arrived, one each, and not the coins paid, which are 50 or more.
  EXPECT_EQ(icons->Coins(), 10);
  // The reward panel lies over the ladder and must go first. Otherwise the next press could fail
  // because the button is covered and not because the gift is claimed.
  Result<void> closed = ui::Press(phone.app(), "rewie_coinClose");
  ASSERT_TRUE(closed.ok()) << closed.error().message;
  phone.Step();
  EXPECT_FALSE(ui::Press(phone.app(), "LeagueGift1").ok()) << "a claimed gift has no claim button";
  // The failed second press must leave the balance as it was after the first claim.
  EXPECT_EQ(phone.Get(Coins()), coins);
}

}  // namespace
}  // namespace zelvaro::testing
