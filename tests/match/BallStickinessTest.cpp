/*
 * Checks when a ball sticks to a body and lets go, by their relative speed and the time since the
 * last release.
 */
#include "match/rules/BallStickiness.h"

#include <gtest/gtest.h>

namespace zelvaro::rules {
namespace {

TEST(BallStickiness, gentle_touches_stick_and_fast_separations_release) {
  StickySettings settings;
  EXPECT_TRUE(ShouldStick(settings, {3, 0}, {4, 0}, 10, 0));
  EXPECT_FALSE(ShouldStick(settings, {1.5f, 0}, {4, 0}, 10, 0));  // exactly 2.5 apart
  EXPECT_FALSE(ShouldStick(settings, {3, 0}, {4, 0}, 10.1, 10));  // released 0.1 s ago
  EXPECT_TRUE(ShouldStick(settings, {3, 0}, {4, 0}, 10.25, 10));
  // Exactly 5 apart still holds; only more detaches.
  EXPECT_FALSE(ShouldDetach(settings, {0, 5}, {0, 0}));
  EXPECT_TRUE(ShouldDetach(settings, {0, 5.1f}, {0, 0}));
}

}  // namespace
}  // namespace zelvaro::rules
