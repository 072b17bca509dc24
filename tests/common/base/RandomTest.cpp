/*
 * Checks the ranges and repeatability of the seeded generator, and the length and variation of
 * secure random bytes. Random has shared static state, so tests that draw from it seed it first
 * and get the same draws on each run.
 */
#include "common/base/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "common/base/SecureRandom.h"

namespace zelvaro {
namespace {

TEST(Random, float_range_stays_between_the_ends_in_either_order) {
  Random::Seed(1);
  for (int i = 0; i < 200000; ++i) {
    const float value = Random::Range(0.0f, 1.0f);
    ASSERT_GE(value, 0.0f);
    // Unlike the integer overload, the float range may return its upper end.
    ASSERT_LE(value, 1.0f);
    const float reversed = Random::Range(2.0f, -2.0f);
    ASSERT_GE(reversed, -2.0f);
    ASSERT_LE(reversed, 2.0f);
  }
  EXPECT_EQ(Random::Range(4.5f, 4.5f), 4.5f);
}

TEST(Random, int_range_excludes_max_and_covers_every_value) {
  Random::Seed(2);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int value = Random::Range(-2, 3);
    ASSERT_GE(value, -2);
    ASSERT_LT(value, 3);
    seen.insert(value);
  }
  // Five values are possible, and 2000 draws from a fixed seed must hit them all.
  EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
  EXPECT_EQ(Random::Range(5, 5), 5);
  // An empty or reversed integer range gives its first argument; the ends are not swapped as they
  // are for floats.
  EXPECT_EQ(Random::Range(5, 1), 5);
}

TEST(Random, the_same_seed_gives_the_same_draws) {
  // Mixes float and integer draws, so one seed must restart both overloads.
  auto draw = [] {
    std::vector<float> values;
    for (int i = 0; i < 8; ++i)
      values.push_back(Random::Range(-10.0f, 10.0f) + Random::Range(0, 9));
    return values;
  };
  Random::Seed(42);
  const std::vector<float> first = draw();
  Random::Seed(42);
  EXPECT_EQ(draw(), first);
}

TEST(SecureRandom, gives_the_requested_number_of_distinct_bytes) {
  Result<std::vector<std::uint8_t>> a = SecureRandomBytes(32);
  Result<std::vector<std::uint8_t>> b = SecureRandomBytes(32);
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(a.value().size(), 32u);
  // Two equal draws of 32 random bytes are too unlikely to matter.
  EXPECT_NE(a.value(), b.value());
  Result<std::vector<std::uint8_t>> none = SecureRandomBytes(0);
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none.value().empty());
}

}  // namespace
}  // namespace zelvaro
