/*
 * Checks the crown track, the shop and reward amounts, and the reading of a match score, all as
 * functions without stored state. Crowns become a tier, a bar and a scroll offset; a score becomes
 * an outcome, and the outcome sets the coins. Optional results mark inputs that have no answer,
 * such as a bar at the last tier or a coin offer that does not exist.
 */
#include <gtest/gtest.h>

#include <set>

#include "progression/rules/CrownTrack.h"
#include "progression/rules/Economy.h"
#include "progression/rules/MatchResult.h"

namespace zelvaro::rules {
namespace {

// Each tier takes 10 crowns and counting starts at 1: 37 crowns reach tier 4 with 7 into it. Tier
// 60 is the last, so from 590 on the bar stays at 0/10, and negative crowns count as 0.
TEST(CrownTrack, tiers_bars_and_scroll_follow_the_crowns) {
  struct Case {
    int crowns, tiers, into;
    const char* text;
  };
  for (Case c : {Case{0, 1, 0, "0/10"}, {9, 1, 9, "9/10"}, {10, 2, 0, "0/10"},
                 {37, 4, 7, "7/10"}, {589, 59, 9, "9/10"}, {590, 60, 0, "0/10"},
                 {5000, 60, 0, "0/10"}, {-13, 1, 0, "0/10"}}) {
    EXPECT_EQ(ReachedTiers(c.crowns), c.tiers) << c.crowns;
    EXPECT_EQ(CrownsIntoTier(c.crowns), c.into) << c.crowns;
    EXPECT_EQ(CrownBarText(c.crowns), c.text) << c.crowns;
  }
  EXPECT_EQ(CrownTrackBar(1), 5020.0f);
  EXPECT_EQ(CrownTrackBar(59), 93354.0f);
  EXPECT_EQ(CrownTrackBar(60), std::nullopt);
  EXPECT_EQ(CrownTrackScroll(2), 0.0f);
  EXPECT_FLOAT_EQ(CrownTrackScroll(3), -777.43f);
  // Past tier 3 each tier adds the same step: two more give -1138.2445 - 777.43 = -1915.6745.
  EXPECT_FLOAT_EQ(CrownTrackScroll(5), 2 * -569.12225f - 777.43f);
  EXPECT_EQ(GoldenTicketLine(false, 4), "جایزه های فصل 4 زلوارو رو بگیر!");
}

TEST(CrownTrack, gift_kinds_parse_exactly) {
  EXPECT_EQ(ParseGift("coin", false).kind, GiftKind::Coin);
  EXPECT_EQ(ParseGift("gem", true).kind, GiftKind::Gem);
  EXPECT_EQ(ParseGift("pack3", false).packStars, 3);
  EXPECT_EQ(ParseGift("pack5", false).kind, GiftKind::Unknown);
  // This kind is accepted only when the second argument is true.
  EXPECT_EQ(ParseGift("evolution_season", true).kind, GiftKind::EvolutionSeason);
  EXPECT_EQ(ParseGift("evolution_season", false).kind, GiftKind::Unknown);
  EXPECT_EQ(ParseGift("Coin", false).kind, GiftKind::Unknown);
}

TEST(Economy, shop_prices_balances_and_reward_ranges) {
  EXPECT_EQ(CoinOfferPrice(300), 15);
  EXPECT_EQ(CoinOfferPrice(1500), 75);
  EXPECT_EQ(CoinOfferPrice(5000), 250);
  // Prices are coins / 20, but only for amounts on offer: 1000 gives no price rather than 50.
  EXPECT_EQ(CoinOfferPrice(1000), std::nullopt);
  EXPECT_EQ(ReadableBalance(-400), 0);
  EXPECT_EQ(ReadableBalance(74), 74);
  // The fixed seed keeps the draws repeatable, and the sorted set puts the smallest and largest
  // draw at its ends. Both ranges are inclusive: 50 to 149 coins and 5 to 9 gems.
  SeededRandom random(3);
  std::set<int> coins, gems;
  for (int i = 0; i < 4000; ++i) {
    coins.insert(DrawRewardCoins(random));
    gems.insert(DrawRewardGems(random));
  }
  EXPECT_EQ(*coins.begin(), 50);
  EXPECT_EQ(*coins.rbegin(), 149);
  EXPECT_EQ(gems, (std::set<int>{5, 6, 7, 8, 9}));
}

TEST(MatchResult, the_score_is_seen_from_this_phones_side) {
  struct Case {
    bool player1;
    int goals1, goals2;
    MatchOutcome outcome;
    int coins;
  };
  for (Case c : {Case{true, 0, 0, MatchOutcome::Draw, 10}, {false, 0, 0, MatchOutcome::Draw, 10},
                 {true, 2, 1, MatchOutcome::Win, 20}, {false, 2, 1, MatchOutcome::Loss, 10},
                 {true, 1, 2, MatchOutcome::Loss, 10}, {false, 1, 2, MatchOutcome::Win, 20}}) {
    SeenScore seen = SeenFrom(c.player1, c.goals1, c.goals2);
    EXPECT_EQ(OutcomeOf(seen), c.outcome);
    EXPECT_EQ(ResultCoins(c.outcome), c.coins);
    EXPECT_EQ(ResultCoinText(c.outcome), std::to_string(c.coins));
  }
  // Player 2's view swaps the goals, so 1-2 is a win with 2 of its own.
  EXPECT_EQ(SeenFrom(false, 1, 2).mine, 2);
  EXPECT_EQ(PanelName("  \t", "Player 1"), "Player 1");
  EXPECT_EQ(PanelName("", "Player 2"), "Player 2");
  // Only a blank name is replaced; otherwise the surrounding spaces are kept.
  EXPECT_EQ(PanelName(" sara ", "Player 1"), " sara ");
  EXPECT_EQ(EmblemLeague(0, 4), 1);
  EXPECT_EQ(EmblemLeague(9, 4), 4);
  // The league is held between 1 and the second argument, and never drops below 1 even when that
  // is 0.
  EXPECT_EQ(EmblemLeague(3, 0), 1);
}

}  // namespace
}  // namespace zelvaro::rules
