/*
 * Checks the traffic counters twice: alone, on hand-fed times and sizes, and between a live server
 * and client whose totals must agree.
 */
#include <gtest/gtest.h>

#include "net/ConnectionStats.h"
#include "tests/net/NetworkTestWorld.h"

namespace zelvaro::testing {
namespace {

TEST(ConnectionStats, rates_cover_the_last_whole_window_of_a_second) {
  ConnectionStats stats;
  stats.Update(10.0);
  for (int packet = 0; packet < 30; ++packet) stats.CountOut(40);
  stats.CountIn(100);
  stats.Update(10.5);
  // Half a second in, the window is still open and the rate stays 0; at 11.0 it closes with 30 *
  // 40 = 1200 bytes.
  EXPECT_EQ(stats.bytesOutPerSecond(), 0);
  stats.Update(11.0);
  EXPECT_DOUBLE_EQ(stats.bytesOutPerSecond(), 1200);
  EXPECT_DOUBLE_EQ(stats.packetsOutPerSecond(), 30);
  EXPECT_DOUBLE_EQ(stats.bytesInPerSecond(), 100);
  stats.Update(13.0);  // a quiet two seconds
  EXPECT_EQ(stats.bytesOutPerSecond(), 0);
  EXPECT_EQ(stats.totalBytesOut(), 1200u);
  EXPECT_EQ(stats.totalPacketsIn(), 1u);
}

TEST(ConnectionStats, each_side_counts_the_snapshots_of_a_moving_object) {
  NetworkWorld world;
  world.StartServer();
  Node& player = world.JoinClient("player");
  Counter* body = world.SpawnCounter();
  for (int frame = 0; frame < 180; ++frame) {
    body->transform().SetPosition({frame * 0.05f, 0, 0});
    world.Frame();
  }
  const ConnectionStats& down = player.client().connection()->stats();
  EXPECT_NEAR(down.packetsInPerSecond(), 30, 2);
  EXPECT_GT(down.bytesInPerSecond(), 30 * 5);
  // Exact equality needs a link that neither loses nor repeats packets, and nothing still under
  // way when the last frame ends.
  EXPECT_EQ(world.ServerConnection(1)->stats().totalBytesOut(), down.totalBytesIn());
}

}  // namespace
}  // namespace zelvaro::testing
