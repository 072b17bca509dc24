/*
 * Pins the card arithmetic and the reading of the card catalogue. The rules are plain functions of
 * level, points, rarity and coins, checked against tables that include values outside the normal
 * range. The catalogue comes either from the built-in fallback or from a JSON document, and both
 * yield card definitions whose head is an index into kHeadKeys. Numeric rules tend to absorb odd
 * input by clamping, while a malformed document is refused as a whole.
 */
#include "progression/rules/CardRules.h"

#include <gtest/gtest.h>

#include <limits>

#include "progression/rules/CardCatalogue.h"

namespace zelvaro::rules {
namespace {

// Need is 10 * level and price 250 * level, with no clamp: level 99 still reports 990 and 24750.
// Readiness also requires a level below the maximum of 15, so 999 points at level 15 are not
// enough. Level 0 needs nothing and is ready with 0 points.
TEST(CardRules, needs_prices_and_readiness_follow_the_level) {
  struct Case {
    int level, points, need, price;
    bool max, ready;
  };
  for (const Case& c : {Case{0, 0, 0, 0, false, true}, Case{1, 9, 10, 250, false, false},
                        Case{2, 25, 20, 500, false, true}, Case{14, 140, 140, 3500, false, true},
                        Case{15, 999, 150, 3750, true, false}, Case{99, 5000, 990, 24750, true, false}}) {
    EXPECT_EQ(PointsNeeded(c.level), c.need) << c.level;
    EXPECT_EQ(UpgradePrice(c.level), c.price) << c.level;
    EXPECT_EQ(IsMaxLevel(c.level), c.max) << c.level;
    EXPECT_EQ(IsReadyToUpgrade(c.points, c.level), c.ready) << c.level;
  }
}

// The stat is multiplied by the level held to 0..15: level 4000 counts as 15 and gives 4 * 15 =
// 60, and level -7 counts as 0.
TEST(CardRules, effective_stats_clamp_a_level_outside_the_curve) {
  EXPECT_EQ(EffectiveStat(4, 1), 4);
  EXPECT_EQ(EffectiveStat(4, 3), 12);
  EXPECT_EQ(EffectiveStat(4, 15), 60);
  EXPECT_EQ(EffectiveStat(4, 0), 0);
  EXPECT_EQ(EffectiveStat(4, 4000), 60);
  EXPECT_EQ(EffectiveStat(4, -7), 0);
}

// One gem covers 20 missing coins and the remainder is dropped: 750 - 100 = 650 gives 32, and a
// shortfall of 10 costs 0 gems. A surplus also costs 0, while a negative balance widens the gap:
// 500 + 1000 = 1500 gives 75.
TEST(CardRules, the_gem_top_up_truncates_the_shortfall) {
  EXPECT_EQ(GemsForMissingCoins(500, 480), 1);
  EXPECT_EQ(GemsForMissingCoins(500, 490), 0);
  EXPECT_EQ(GemsForMissingCoins(500, 470), 1);
  EXPECT_EQ(GemsForMissingCoins(750, 100), 32);
  EXPECT_EQ(GemsForMissingCoins(500, 900), 0);
  EXPECT_EQ(GemsForMissingCoins(500, -1000), 75);
}

// The tables start at level 2, the first level an upgrade can reach, hence the index level - 2.
// Levels 5, 10 and 15 stand out with larger rewards: common goes 24, 45, 26 around level 5.
TEST(CardRules, experience_rewards_match_the_table_for_every_new_level) {
  const int common[] = {21, 22, 24, 45, 26, 27, 28, 30, 71, 32, 33, 34, 36, 97};
  const int rare[] = {37, 39, 41, 63, 46, 48, 50, 52, 94, 56, 58, 60, 62, 124};
  const int epic[] = {58, 62, 65, 88, 72, 75, 78, 81, 125, 88, 91, 95, 98, 161};
  for (int level = 2; level <= 15; ++level) {
    EXPECT_EQ(XpRewardForLevelUp(Rarity2::Common, level), common[level - 2]) << level;
    EXPECT_EQ(XpRewardForLevelUp(Rarity2::Rare, level), rare[level - 2]) << level;
    EXPECT_EQ(XpRewardForLevelUp(Rarity2::Epic, level), epic[level - 2]) << level;
  }
  // Levels far outside the table still give a bounded reward.
  EXPECT_EQ(XpRewardForLevelUp(Rarity2::Common, -50), 10);
  EXPECT_EQ(XpRewardForLevelUp(Rarity2::Epic, 500), 250);
}

TEST(CardRules, rarity_and_evolution_texts_are_exact) {
  EXPECT_EQ(ParseRarity("Rare"), Rarity2::Rare);
  EXPECT_EQ(ParseRarity("Epic"), Rarity2::Epic);
  // Matching is case-sensitive, and unmatched text falls back to Common or none instead of
  // failing.
  EXPECT_EQ(ParseRarity("rare"), Rarity2::Common);
  EXPECT_EQ(ParseRarity("epic"), Rarity2::Common);
  EXPECT_EQ(ParseEvolution("Freeze"), Evolution2::Freeze);
  EXPECT_EQ(ParseEvolution("freeze"), Evolution2::none);
  EXPECT_EQ(RarityTextFa2(Rarity2::Epic), "افسانه\u200cای");
  EXPECT_EQ(RarityTextFa2(static_cast<Rarity2>(7)), "نامشخص");
  EXPECT_EQ(EvolutionTextFa2(Evolution2::none), "این کارت تکامل ندارد");
}

// A plain sum here would overflow a signed integer, which is undefined behaviour; the result stops
// at the limit instead.
TEST(CardRules, saturating_sums_never_wrap) {
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(SaturatingAdd(kMax - 5, 1500), kMax);
  EXPECT_EQ(SaturatingAdd(kMin + 5, -1500), kMin);
  EXPECT_EQ(SaturatingAdd(480, 20), 500);
}

TEST(CardCatalogue, the_fallback_holds_sixteen_cards_in_order_with_their_frames) {
  const auto& cards = FallbackCatalogue();
  ASSERT_EQ(cards.size(), 16u);
  EXPECT_EQ(cards[0].id, "tolvar");
  EXPECT_EQ(cards[9].id, "rilvok");
  EXPECT_EQ(cards[9].rarity, Rarity2::Epic);
  EXPECT_EQ(cards[9].frameIndex, 0);
  EXPECT_EQ(cards[12].frameIndex, 1);
  EXPECT_EQ(cards[14].speed, 9);
  for (const CardDef& card : cards) {
    EXPECT_EQ(card.evolution, Evolution2::none);
    // The head index must lead back to the card's own id, so the catalogue and kHeadKeys have to
    // change together.
    EXPECT_EQ(kHeadKeys[card.head], card.id);
  }
}

TEST(CardCatalogue, a_document_is_read_by_member_name_and_bad_ones_are_refused) {
  // Unknown members such as extra are ignored, an inactive card is left out, and an unknown
  // headKey falls back to head 0. The lowercase "rare" becomes Common.
  auto read = CatalogueFromJson(R"({"players":[
      {"id":"nordel","displayName":"n","rarity":"Epic","shoot":3,"speed":4,"jump":5,
       "headKey":"nope","evolution":"Freeze","extra":1},
      {"id":"off","isActive":false},
      {"id":"benkor","rarity":"rare","headKey":"benkor"}]})");
  ASSERT_TRUE(read.ok());
  ASSERT_EQ(read.value().size(), 2u);
  EXPECT_EQ(read.value()[0].evolution, Evolution2::Freeze);
  EXPECT_EQ(read.value()[0].head, 0);
  EXPECT_EQ(read.value()[0].frameIndex, 2);
  EXPECT_EQ(read.value()[1].rarity, Rarity2::Common);
  EXPECT_EQ(read.value()[1].head, 1);
  // An empty player list is refused, and one member of the wrong type rejects the whole document.
  for (const char* bad : {"", "not json", "[1,2]", "{}", R"({"players":[]})",
                          R"({"players":[{"id":"x","shoot":"many"}]})"}) {
    EXPECT_FALSE(CatalogueFromJson(bad).ok()) << bad;
  }
  // A list whose cards are all inactive is still a success, so callers can receive an empty
  // catalogue.
  auto inactive = CatalogueFromJson(R"({"players":[{"id":"a","isActive":false}]})");
  ASSERT_TRUE(inactive.ok());
  EXPECT_TRUE(inactive.value().empty());
}

}  // namespace
}  // namespace zelvaro::rules
