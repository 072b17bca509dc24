/*
 * Covers the pack constants with the prices and rewards derived from them, and the weighted card
 * draw. The draw first picks a target rarity from one random value, then walks the cards of that
 * rarity by weight with a second one. Replay feeds it exact values to hit the boundaries, while
 * SeededRandom checks ranges and proportions over many draws.
 */
#include <gtest/gtest.h>

#include <memory>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "progression/rules/CardDraw.h"
#include "progression/rules/PackKinds.h"

namespace zelvaro::rules {
namespace {

TEST(PackKinds, the_four_kinds_carry_their_constants) {
  struct Case {
    int stars, duration, draws, coinMin, coinEnd, gems, price;
  };
  for (Case c : {Case{1, 3600, 4, 20, 35, 1, 10}, Case{2, 18000, 5, 35, 58, 3, 50},
                 Case{3, 36000, 6, 50, 75, 5, 100}, Case{4, 72000, 7, 75, 100, 7, 200}}) {
    const PackKind* kind = PackKindOf(c.stars);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->durationSeconds, c.duration);
    EXPECT_EQ(kind->draws, c.draws);
    EXPECT_EQ(kind->coinMin, c.coinMin);
    EXPECT_EQ(kind->coinEnd, c.coinEnd);
    EXPECT_EQ(kind->gems, c.gems);
    EXPECT_EQ(kind->gemPrice, c.price);
    // Ties the price table to the per-second rate, so a duration cannot change without its price:
    // 3600 s / 360 s per gem = 10.
    EXPECT_EQ(kind->gemPrice, c.duration / kSecondsPerGem);
    EXPECT_EQ(PackKindNamed(kind->storedName), kind);
  }
  EXPECT_EQ(PackKindOf(0), nullptr);
  EXPECT_EQ(PackKindOf(5), nullptr);
  EXPECT_EQ(PackKindNamed("chest5star"), nullptr);
  EXPECT_EQ(PackKindNamed(""), nullptr);
  EXPECT_EQ(PackKindOf(2)->slotTitle, "پک\nدو ستاره");
}

TEST(PackKinds, a_running_pack_costs_a_gem_per_full_six_minutes_left) {
  struct Case {
    float seconds;
    int gems;
  };
  // Only full blocks of 360 s are charged: 3599 / 360 is 9.99 and costs 9, and the last 359 s cost
  // nothing. Negative and NaN times also cost 0.
  for (Case c : {Case{3599, 9}, {360, 1}, {359, 0}, {359.99f, 0}, {3600, 10}, {0, 0}, {-5, 0},
                 {10000000.0f, 27777}, {std::numeric_limits<float>::quiet_NaN(), 0}}) {
    EXPECT_EQ(GemPriceForRemaining(c.seconds), c.gems) << c.seconds;
  }
}

TEST(PackKinds, granted_kinds_and_resumed_steps_follow_their_bounds) {
  struct Case {
    int x, kind;
  };
  // Each pair of values straddles a bound at 50, 80 or 95. If x is uniform over 0..99, the kinds
  // come out at 50, 30, 15 and 5 %.
  for (Case c : {Case{0, 1}, {49, 1}, {50, 2}, {79, 2}, {80, 3}, {94, 3}, {95, 4}, {99, 4}}) {
    EXPECT_EQ(GrantedKindFor(c.x), c.kind) << c.x;
  }
  const PackKind& two = *PackKindOf(2);
  // A stored count is resumed only when it lies within the pack's draws. For this pack of 5, a
  // count of 3 stays 3, while 0, 9 and -2 all start over at 5.
  EXPECT_EQ(StepsToReveal(two, 0), 5);
  EXPECT_EQ(StepsToReveal(two, 3), 3);
  EXPECT_EQ(StepsToReveal(two, 9), 5);
  EXPECT_EQ(StepsToReveal(two, -2), 5);
}

TEST(PackKinds, coin_and_point_draws_stay_inside_their_ranges) {
  SeededRandom random(7);
  std::set<int> kindTwo, points;
  for (int i = 0; i < 5000; ++i) {
    kindTwo.insert(DrawPackCoins(*PackKindOf(2), random));
    points.insert(DrawCardPoints(random));
  }
  // The lower coin bound is included and coinEnd is not: 35..58 yields 35 to 57. 5000 draws over
  // 23 values make missing either end very unlikely.
  EXPECT_EQ(*kindTwo.begin(), 35);
  EXPECT_EQ(*kindTwo.rbegin(), 57);
  EXPECT_EQ(points, (std::set<int>{2, 3, 4, 5}));
}

// A source that replays given values, for the walk's exact boundaries.
class Replay : public RandomSource {
 public:
  explicit Replay(std::vector<float> units, int pick = 0) : units_(std::move(units)), pick_(pick) {}
  // at() throws once the values run out, so a draw that takes more random values than its test
  // supplies fails.
  float Unit() override { return units_.at(next_++); }
  // The bounds are ignored, so a test must pass a pick that is valid for its candidates.
  int Range(int, int) override { return pick_; }

 private:
  std::vector<float> units_;
  std::size_t next_ = 0;
  int pick_;
};

TEST(CardDraw, the_target_rarity_follows_the_first_value) {
  // Epic lies below 0.055 and Rare below 0.15, and a value equal to a bound belongs to the next
  // rarity. The widths give 5.5, 9.5 and 85 %.
  EXPECT_EQ(TargetRarity(0.0f), Rarity2::Epic);
  EXPECT_EQ(TargetRarity(0.0549f), Rarity2::Epic);
  EXPECT_EQ(TargetRarity(0.055f), Rarity2::Rare);
  EXPECT_EQ(TargetRarity(0.1499f), Rarity2::Rare);
  EXPECT_EQ(TargetRarity(0.15f), Rarity2::Common);
  EXPECT_EQ(TargetRarity(1.0f), Rarity2::Common);
}

TEST(CardDraw, the_walk_takes_weights_in_order_and_falls_back_as_described) {
  const std::vector<DrawCandidate> cards = {
      {Rarity2::Common, false}, {Rarity2::Rare, true}, {Rarity2::Common, true},
      {Rarity2::Common, false}};
  // Common candidates 0, 2, 3 weigh 0.35, 1, 0.35: S = 1.7.
  EXPECT_EQ(DrawCardIndex(cards, 0.35f, *std::make_unique<Replay>(std::vector{0.5f, 0.0f})), 0u);
  EXPECT_EQ(DrawCardIndex(cards, 0.35f, *std::make_unique<Replay>(std::vector{0.5f, 0.5f})), 2u);
  EXPECT_EQ(DrawCardIndex(cards, 0.35f, *std::make_unique<Replay>(std::vector{0.5f, 0.99f})), 3u);
  // x = S exactly leaves the walk without a choice: the first candidate.
  EXPECT_EQ(DrawCardIndex(cards, 0.35f, *std::make_unique<Replay>(std::vector{0.5f, 1.0f})), 0u);
  // No Epic card: the whole list, weighted.
  EXPECT_EQ(DrawCardIndex(cards, 0.35f, *std::make_unique<Replay>(std::vector{0.0f, 0.3f})), 1u);
  // Weights summing to 0: a uniform pick among the candidates.
  const std::vector<DrawCandidate> locked = {{Rarity2::Rare, false}, {Rarity2::Common, false},
                                             {Rarity2::Common, false}};
  // Pick 1 is the second Common candidate, but the result is its place in the whole list, 2. Only
  // one value is supplied, so the uniform pick must not call Unit() again.
  EXPECT_EQ(DrawCardIndex(locked, 0.0f, *std::make_unique<Replay>(std::vector{0.5f}, 1)), 2u);
  EXPECT_EQ(DrawCardIndex({}, 0.35f, *std::make_unique<Replay>(std::vector<float>{})), std::nullopt);
}

// The draw over a fixed seed's sequence: every rarity comes out, in proportions near 85 / 9.5
// / 5.5 %, and within a rarity one unlocked card among ten wins about 1 / (1 + 9 x 0.35).
TEST(CardDraw, a_seeded_sequence_reaches_every_rarity_at_its_weight) {
  std::vector<DrawCandidate> cards;
  for (int i = 0; i < 10; ++i) cards.push_back({Rarity2::Common, i == 0});
  for (int i = 0; i < 4; ++i) cards.push_back({Rarity2::Rare, false});
  for (int i = 0; i < 3; ++i) cards.push_back({Rarity2::Epic, false});
  SeededRandom random(20261224);
  constexpr int kDraws = 200'000;
  std::map<Rarity2, int> byRarity;
  int unlockedCommon = 0;
  std::set<std::size_t> seen;
  for (int i = 0; i < kDraws; ++i) {
    // Dereferencing the optional is valid because the list is not empty; an empty one gives
    // nullopt.
    const std::size_t index = *DrawCardIndex(cards, kDefaultLockedPenalty, random);
    seen.insert(index);
    ++byRarity[cards[index].rarity];
    if (index == 0) ++unlockedCommon;
  }
  // All 17 cards must appear, so a locked card is less likely but still reachable.
  EXPECT_EQ(seen.size(), cards.size());
  // With 200,000 draws the standard error here is about 0.0008, so the margin of 0.005 is some six
  // times that. Changing kDraws means rechecking these margins.
  EXPECT_NEAR(byRarity[Rarity2::Common] / double(kDraws), 0.85, 0.005);
  EXPECT_NEAR(byRarity[Rarity2::Rare] / double(kDraws), 0.095, 0.004);
  EXPECT_NEAR(byRarity[Rarity2::Epic] / double(kDraws), 0.055, 0.003);
  // The share is taken among Common draws only: one weight of 1 against nine of 0.35 is 1 / 4.15,
  // about 0.241.
  EXPECT_NEAR(unlockedCommon / double(byRarity[Rarity2::Common]), 1 / (1 + 9 * 0.35), 0.01);
}

}  // namespace
}  // namespace zelvaro::rules
