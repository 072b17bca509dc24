/*
 * Opens saved packs tap by tap and checks what reaches the store: card points, coins, gems and the
 * slot's own state. Each test builds an Opening, writes a pack into a slot, presses the slot and
 * then taps, reading both the screen's view and the saved values. The number of steps left is
 * saved with the slot, which lets an opening go on after the process dies. Slot calls and saved
 * keys count from 1, while the view's slots and open_chest_by_gem count from 0, so slots[0] shows
 * Pack(1).
 */
#include <gtest/gtest.h>

#include <set>

#include "ProgressionWorld.h"
#include "common/base/Log.h"
#include "progression/Timer_pack4.h"
#include "progression/manager_packs.h"
#include "progression/manager_players2.h"

namespace zelvaro::testing {
namespace {

using saved_state::Chest;
using saved_state::GeftChest;
using saved_state::Pack;

// The pack manager gets plain pointers to random and uploads, which stay with the fixture when the
// App is restarted. The random source is therefore not reseeded by a restart, and later draws go
// on from where the sequence stood.
struct Opening {
  FakeBackend backend;
  Phone phone;
  rules::SeededRandom random{42};
  ProfileUploadRequest uploads;
  manager_players2* cards = nullptr;
  manager_packs* packs = nullptr;

  Opening() { Build(); }
  // Runs again after Phone::Kill, because cards and packs point into the App that died and must be
  // replaced before use. The wait sits here and not in the constructor because ASSERT_TRUE returns
  // from its function, which a constructor does not allow.
  void Build() {
    phone.In([&] {
      cards = GameObject::Create("cards")->AddComponent<manager_players2>();
      cards->playersUrl = backend.Url("/tavrin/cart_manager/data/players.json");
      auto* timers = GameObject::Create("timers")->AddComponent<Timer_pack4>();
      timers->serverTimeUrl = backend.Url("/zelvaro/timer_packs/gettime.php");
      packs = GameObject::Create("packs")->AddComponent<manager_packs>();
      packs->managerPlayers = cards;
      packs->timerPack4 = timers;
      packs->random = &random;
      packs->FullProfileSenderV2 = &uploads;
    });
    // The fake back-end answers 404 for the catalogue unless a test sets one, so this wait ends on
    // cards that did not come from a download.
    ASSERT_TRUE(phone.StepUntil([&] { return cards->dataReady && !packs->players.empty(); }));
  }
  // Writes straight to the store, then runs one frame so that the pack manager takes the slot up
  // before the test presses it.
  void Grant(int slot, const char* kind, const char* state) {
    phone.Set(Pack(slot), std::string(kind));
    phone.Set(Chest(slot), std::string(state));
    phone.Step();
  }
  // Runs no frame: one call is one step of the opening, and its payment can be read from the store
  // at once.
  void Tap() {
    phone.In([&] { packs->openning_on_chest(); });
  }
  // Sums over the whole catalogue, so a test can measure what was gained without knowing which
  // cards the random source drew.
  int TotalPoints() {
    int sum = 0;
    for (const auto& card : cards->players) sum += phone.Get(saved_state::CardPoints(card.id()));
    return sum;
  }
};

TEST(PackOpening, a_one_star_pack_gives_two_different_cards_then_coins_then_a_gem) {
  Opening t;
  t.phone.Set(saved_state::Coins(), 100);
  t.phone.Set(saved_state::Gems(), 4);
  t.Grant(1, "chest1star", "opened");
  EXPECT_EQ(t.packs->view.slots[0].state, SlotState::Opened);
  t.phone.In([&] { t.packs->press_slot(1); });
  ASSERT_TRUE(t.packs->view.opening.active);
  // The four steps are two cards, the coins and the gem.
  EXPECT_EQ(t.packs->view.opening.counter, "4");
  std::set<std::string> drawn;
  for (int i = 0; i < 2; ++i) {
    t.Tap();
    // A set drops repeats, so a size of 2 after two taps proves that the cards differ.
    drawn.insert(t.packs->view.opening.lastCard.cardKey);
    const std::string points = t.packs->view.opening.lastCard.pointsText;
    EXPECT_TRUE(points == "+2x" || points == "+3x" || points == "+4x" || points == "+5x") << points;
  }
  EXPECT_EQ(drawn.size(), 2u);
  // Each card gives 2 to 5 points, so two give 2 + 2 = 4 at least and 5 + 5 = 10 at most.
  EXPECT_GE(t.TotalPoints(), 4);
  EXPECT_LE(t.TotalPoints(), 10);
  t.Tap();
  const int coins = t.phone.Get(saved_state::Coins()) - 100;
  EXPECT_GE(coins, 20);
  EXPECT_LT(coins, 35);
  // Three of the four steps have paid, and the pack must still be saved, or a process killed here
  // would lose the gem.
  EXPECT_TRUE(t.phone.Has(Pack(1)));
  t.Tap();
  EXPECT_EQ(t.phone.Get(saved_state::Gems()), 5);
  EXPECT_FALSE(t.phone.Has(Pack(1)));
  // With the Pack key gone the slot counts as empty, whatever its state says; the state goes back
  // to "close" and not to a missing value.
  EXPECT_EQ(t.phone.Get(Chest(1)), "close");
  EXPECT_EQ(t.packs->view.opening.counter, "0");
  // The counter is already at 0, so this fifth tap pays nothing and brings up the summary.
  t.Tap();
  EXPECT_TRUE(t.packs->view.opening.summaryActive);
  EXPECT_EQ(t.packs->view.opening.summaryCards.size(), 2u);
  t.phone.Run(2.1f);
  EXPECT_TRUE(t.packs->view.opening.closeButton);
  t.phone.In([&] { t.packs->finish_openning_chest(); });
  EXPECT_FALSE(t.packs->view.opening.active);
  // The draws within one pack avoid repeats, and afterwards the manager's list must again hold its
  // 16 cards for the next pack.
  EXPECT_EQ(t.packs->players.size(), 16u);
  // The slot view is refreshed by a frame, not by the call that ends the opening.
  t.phone.Step();
  EXPECT_EQ(t.packs->view.slots[0].state, SlotState::Empty);
}

TEST(PackOpening, the_fifth_card_of_a_four_star_pack_shows_three_seconds_into_the_summary) {
  Opening t;
  t.Grant(2, "chest4star", "opened");
  t.phone.In([&] { t.packs->press_slot(2); });
  // Five cards, the coins and the gem make seven steps, and the eighth tap shows the summary.
  for (int i = 0; i < 8; ++i) t.Tap();
  // The reference stays good because this test does not restart the App; a restart replaces the
  // manager that owns the view.
  const PackOpeningView& opening = t.packs->view.opening;
  EXPECT_EQ(opening.summaryCards.size(), 4u);
  EXPECT_FALSE(opening.fifthCard.cardKey.empty());
  // Time counts from the summary: at 2.9 s the fifth card is hidden, at 3.1 s it shows, and the
  // close button follows by 3.6 s, later than in a pack without a fifth card.
  t.phone.Run(2.9f);
  EXPECT_FALSE(opening.fifthCardPlace);
  t.phone.Run(0.2f);
  EXPECT_TRUE(opening.fifthCardPlace);
  EXPECT_FALSE(opening.closeButton);
  t.phone.Run(0.5f);
  EXPECT_TRUE(opening.closeButton);
}

TEST(PackOpening, a_card_at_the_top_level_gains_no_points) {
  Opening t;
  // The draw is random, so every card is put at level 15 and whichever comes up is at the top.
  for (const auto& card : t.cards->players) t.phone.Set(saved_state::CardLevel(card.id()), 15);
  t.Grant(1, "chest2star", "opened");
  t.phone.In([&] { t.packs->press_slot(1); });
  // A two-star pack starts with three cards, so none of these taps reaches the coins.
  for (int i = 0; i < 3; ++i) {
    t.Tap();
    EXPECT_TRUE(t.packs->view.opening.lastCard.maxLevelMarker);
  }
  EXPECT_EQ(t.TotalPoints(), 0);
}

// The app dies after the first card of a three-star pack: the card stays granted, the pack
// stays in its slot with three steps to go, and the next start shows them; the coins and gems
// come once.
TEST(PackOpening, killed_during_the_opening_it_resumes_without_loss_or_double) {
  Opening t;
  // Starting from 0 lets the later check for exactly 5 gems show a single payment.
  t.phone.Set(saved_state::Gems(), 0);
  t.Grant(3, "chest3star", "opened");
  t.phone.In([&] { t.packs->press_slot(3); });
  t.Tap();
  t.Tap();
  const int pointsBefore = t.TotalPoints();
  EXPECT_GT(pointsBefore, 0);
  // Two of the six steps are done. This saved count, not the counter on the screen, is what the
  // restart reads.
  EXPECT_EQ(t.phone.Get(GeftChest(3)), 4);
  t.phone.Kill();
  t.Build();
  EXPECT_EQ(t.TotalPoints(), pointsBefore);
  ASSERT_TRUE(t.packs->view.opening.active);
  EXPECT_EQ(t.packs->view.opening.counter, "4");
  // The starting coins were not set by this test, so the payment is measured as a difference.
  const int coinsBefore = t.phone.Get(saved_state::Coins());
  // The four steps left are two more cards, the coins and the gem.
  for (int i = 0; i < 4; ++i) t.Tap();
  EXPECT_GT(t.TotalPoints(), pointsBefore);
  EXPECT_GE(t.phone.Get(saved_state::Coins()) - coinsBefore, 50);
  EXPECT_LT(t.phone.Get(saved_state::Coins()) - coinsBefore, 75);
  EXPECT_EQ(t.phone.Get(saved_state::Gems()), 5);
  EXPECT_FALSE(t.phone.Has(Pack(3)));
  // Nothing is left to resume, and the slot can take a new pack.
  t.phone.Kill();
  t.Build();
  EXPECT_FALSE(t.packs->view.opening.active);
  EXPECT_EQ(t.phone.Get(saved_state::Gems()), 5);
}

TEST(PackOpening, a_gift_pack_killed_mid_opening_resumes_at_the_next_start) {
  Opening t;
  t.phone.Set(saved_state::Gems(), 0);
  t.phone.In([&] { t.packs->OpenGiftPack(1); });
  t.Tap();
  t.Tap();
  t.Tap();
  // The third tap paid the coins, so the fourth, after the restart, may add the gem alone.
  const int coins = t.phone.Get(saved_state::Coins());
  t.phone.Kill();
  t.Build();
  ASSERT_TRUE(t.packs->view.opening.active);
  EXPECT_EQ(t.packs->view.opening.counter, "1");
  t.Tap();
  EXPECT_EQ(t.phone.Get(saved_state::Coins()), coins);
  EXPECT_EQ(t.phone.Get(saved_state::Gems()), 1);
  // A gift pack is saved under number 5, beyond the four slots of the screen, and is removed like
  // the others after its last step.
  EXPECT_FALSE(t.phone.Has(Pack(5)));
}

TEST(PackOpening, opening_at_once_needs_the_gems_and_never_goes_below_zero) {
  Opening t;
  t.Grant(1, "chest2star", "close");
  // One gem short of the price of 50: the shop opens, and neither the gems nor the pack may
  // change.
  t.phone.Set(saved_state::Gems(), 49);
  t.phone.In([&] { t.packs->open_chest_by_gem(0, 50); });
  EXPECT_TRUE(t.packs->view.shopPanel);
  EXPECT_EQ(t.phone.Get(saved_state::Gems()), 49);
  EXPECT_EQ(t.phone.Get(Chest(1)), "close");
  t.phone.Set(saved_state::Gems(), 50);
  t.phone.In([&] { t.packs->open_chest_by_gem(0, 50); });
  EXPECT_EQ(t.phone.Get(saved_state::Gems()), 0);
  EXPECT_EQ(t.phone.Get(Chest(1)), "opened");
  // The counter is not reset between the calls, so 2 is the total over the refused and the paid
  // one.
  EXPECT_EQ(t.uploads.requested, 2);
}

TEST(PackOpening, a_granted_pack_takes_the_first_free_slot_and_none_when_all_are_full) {
  Opening t;
  rules::SeededRandom random(5);
  receive_pack* grant = t.phone.In([&] {
    auto* r = GameObject::Create("receive_pack")->AddComponent<receive_pack>();
    r->random = &random;
    return r;
  });
  t.Grant(1, "chest1star", "close");
  std::optional<int> kind = t.phone.In([&] { return grant->receive_chest(); });
  ASSERT_TRUE(kind);
  // The kind is drawn at random, so the expected name is built from the returned number, which
  // must match both the slot and the saved last kind.
  EXPECT_EQ(t.phone.Get(Pack(2)), "chest" + std::to_string(*kind) + "star");
  EXPECT_EQ(t.phone.Get(Chest(2)), "close");
  EXPECT_EQ(t.phone.Get(saved_state::ReceiveLastChest()), *kind);
  t.Grant(3, "chest1star", "close");
  t.Grant(4, "chest2star", "opening");
  // Slots in different states, "close" and "opening", all count as taken; this copy shows that a
  // refused grant overwrites none of them.
  const std::string before[] = {t.phone.Get(Pack(1)), t.phone.Get(Pack(2)), t.phone.Get(Pack(3)),
                                t.phone.Get(Pack(4))};
  EXPECT_EQ(t.phone.In([&] { return grant->receive_chest(); }), std::nullopt);
  for (int slot = 1; slot <= 4; ++slot) EXPECT_EQ(t.phone.Get(Pack(slot)), before[slot - 1]);
  EXPECT_EQ(t.phone.Get(saved_state::ReceiveLastChest()), *kind);
}

TEST(PackOpening, a_damaged_slot_shows_empty_and_a_bad_queue_is_cleared) {
  Opening t;
  t.Grant(1, "chest9star", "opened");
  t.phone.Set(saved_state::QueueHasChest(), 1);
  t.phone.Set(saved_state::QueueChestNumber(), 7);
  t.phone.Set(saved_state::QueueChestTimer(), 300);
  // A one-star pack has 4 steps, so a saved count of 99 is out of range and the opening must start
  // from 4 instead of paying 99 times.
  t.phone.Set(GeftChest(2), 99);
  t.Grant(2, "chest1star", "opened");
  t.phone.Step();
  EXPECT_EQ(t.packs->view.slots[0].state, SlotState::Empty);
  t.phone.In([&] { t.packs->press_slot(1); });
  EXPECT_FALSE(t.packs->view.opening.active);
  EXPECT_EQ(t.phone.Get(saved_state::QueueHasChest()), 0);
  t.phone.In([&] { t.packs->press_slot(2); });
  EXPECT_EQ(t.packs->view.opening.counter, "4");
  LogCapture logs;
  // The last press was on an opened pack, so no closed pack is selected for the queue and the call
  // only logs.
  t.phone.In([&] { t.packs->insaf_gozashtan(); });
  EXPECT_TRUE(logs.Contains("insaf_gozashtan: no valid chest selected for queue."));
}

TEST(PackOpening, an_empty_catalogue_draws_nothing_and_the_step_is_not_counted) {
  Opening t;
  t.Grant(1, "chest1star", "opened");
  t.phone.In([&] {
    t.packs->press_slot(1);
    // Cleared after the press, so the opening has begun with 4 steps and the failure falls on the
    // draw itself.
    t.packs->players.clear();
  });
  LogCapture logs;
  t.Tap();
  EXPECT_TRUE(logs.Contains("GetRandomCard: players list is null or empty!"));
  EXPECT_TRUE(logs.Contains("openning_on_chest: GetRandomCard returned null (no available cards)."));
  // The count stays at 4 because a step is taken off only when it has paid; otherwise the player
  // would lose a card.
  EXPECT_EQ(t.phone.Get(GeftChest(1)), 4);
}

}  // namespace
}  // namespace zelvaro::testing
