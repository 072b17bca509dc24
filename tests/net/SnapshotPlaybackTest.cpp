#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "net/SnapshotPlayback.h"

namespace zelvaro {
namespace {

constexpr double kInterval = 1.0 / 30;

// Feeds `seconds` of snapshots at 30 Hz, each arriving `transit` plus up to `jitter` seconds
// after it was taken, and advances the clock once a frame; returns the last playback time. As
// on the unreliable channel, a snapshot overtaken by a newer one is dropped.
double Feed(SnapshotPlayback& playback, double& now, double seconds, double transit, double jitter,
            std::mt19937& random, double* backwards = nullptr, double interval = kInterval) {
  std::uniform_real_distribution<double> spread(0, jitter);
  struct Pending {
    double arrival, taken;
  };
  std::vector<Pending> flying;
  double next_taken = now;
  double shown = playback.Advance(now);
  bool was_started = playback.started();
  double newest = -1;
  for (const double end = now + seconds; now < end;) {
    now += 1.0 / 60;
    for (; next_taken <= now; next_taken += interval) {
      flying.push_back({next_taken + transit + spread(random), next_taken});
    }
    std::sort(flying.begin(), flying.end(),
              [](const Pending& a, const Pending& b) { return a.arrival < b.arrival; });
    while (!flying.empty() && flying.front().arrival <= now) {
      if (flying.front().taken > newest) playback.AddArrival(flying.front().taken, now);
      newest = std::max(newest, flying.front().taken);
      flying.erase(flying.begin());
    }
    const double next = playback.Advance(now);
    if (backwards != nullptr && was_started) *backwards = std::max(*backwards, shown - next);
    was_started = playback.started();
    shown = next;
  }
  return shown;
}

TEST(SnapshotPlayback, the_delay_is_the_interval_plus_the_measured_jitter_within_bounds) {
  struct Case {
    double jitter, lowest, highest;
  };
  // Arrivals are seen once a frame, which adds up to a frame of apparent jitter; the latest of
  // a wide spread are overtaken and dropped, and so are not waited for.
  const Case cases[] = {
      {0.0, SnapshotPlayback::kShortestDelay, SnapshotPlayback::kShortestDelay + 0.02},
      {0.04, kInterval + 0.03, kInterval + 0.04 + 1.0 / 60},
      {0.1, kInterval + 0.06, kInterval + 0.1 + 1.0 / 60},
      {0.5, SnapshotPlayback::kLongestDelay, SnapshotPlayback::kLongestDelay},
  };
  for (const Case& c : cases) {
    SnapshotPlayback playback;
    std::mt19937 random(7);
    double now = 10;
    const double shown = Feed(playback, now, 4, 0.08, c.jitter, random);
    EXPECT_GE(playback.delay(), c.lowest) << "jitter " << c.jitter;
    EXPECT_LE(playback.delay(), c.highest) << "jitter " << c.jitter;
    // Shown that far behind the snapshots arriving over the fastest path (transit 0.08 s).
    EXPECT_NEAR(now - 0.08 - playback.delay(), shown, 0.02) << "jitter " << c.jitter;
  }
}

TEST(SnapshotPlayback, a_slower_path_is_caught_up_with_without_running_backwards) {
  SnapshotPlayback playback;
  std::mt19937 random(3);
  double now = 0;
  double backwards = 0;
  Feed(playback, now, 3, 0.05, 0.01, random, &backwards);
  // The route changes: every snapshot now takes 0.15 s longer, then the old path is gone from
  // the measuring window.
  const double before = Feed(playback, now, 0.5, 0.2, 0.01, random, &backwards);
  EXPECT_GT(before, 0);
  const double after = Feed(playback, now, 6, 0.2, 0.01, random, &backwards);
  EXPECT_EQ(backwards, 0) << "the clock ran backwards";
  EXPECT_NEAR(after, now - 0.2 - playback.delay(), 0.01);
  // A change the size of a blackout is jumped, not crept up on.
  Feed(playback, now, 2.5, 2.2, 0.01, random);
  EXPECT_NEAR(playback.Advance(now), now - 2.2 - playback.delay(), 0.03);
}

// Everything at rest (a goal's pause) is sent once a second: that is no reason to wait longer
// once play goes on.
TEST(SnapshotPlayback, a_pause_with_bodies_at_rest_does_not_stretch_the_delay) {
  SnapshotPlayback playback;
  std::mt19937 random(5);
  double now = 0;
  Feed(playback, now, 3, 0.05, 0.02, random);
  const double playing = playback.delay();
  Feed(playback, now, 3, 0.05, 0.02, random, nullptr, 1.0);
  EXPECT_LE(playback.delay(), playing + 0.01);
}

}  // namespace
}  // namespace zelvaro
