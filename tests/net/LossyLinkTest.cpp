#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "net/MemoryTransport.h"
#include "net/NetworkTime.h"
#include "tests/net/NetworkTestWorld.h"

namespace zelvaro::testing {
namespace {

const LinkConditions kBadMobileLink{.loss = 0.2, .latency = 0.1, .jitter = 0.02, .duplicate = 0.05};

TEST(LossyLink, reliable_commands_arrive_once_and_in_order) {
  NetworkWorld world(kBadMobileLink);
  world.StartServer();
  Node& player = world.StartClient("player");
  world.Run(2);
  ASSERT_TRUE(player.client().isConnected());
  Counter* counter = world.SpawnCounter(world.ServerConnection(1));
  world.Run(1);
  Counter* copy = NetworkWorld::CopyOf(player, counter->netId());
  ASSERT_NE(copy, nullptr);

  std::vector<std::int32_t> sent(300);
  std::iota(sent.begin(), sent.end(), 1);
  for (std::int32_t value : sent) {
    world.In(player, [&] { copy->CmdAdd(value); });
    world.Frame();
  }
  world.Run(3);
  EXPECT_EQ(counter->added, sent);
  EXPECT_EQ(copy->count.get(), 300 * 301 / 2);
}

TEST(LossyLink, the_client_clock_follows_the_server_clock) {
  NetworkWorld world(kBadMobileLink);
  Node& server = world.StartServer();
  world.Run(5);  // the client starts later, with a clock of its own
  Node& player = world.StartClient("player");
  world.Run(10);
  const double server_time = world.In(server, [] { return NetworkTime::time(); });
  const double client_time = world.In(player, [] { return NetworkTime::time(); });
  EXPECT_NEAR(client_time, server_time, 0.02);
  EXPECT_NEAR(world.In(player, [] { return NetworkTime::rtt(); }), 0.21, 0.03);
}

TEST(LossyLink, interpolation_moves_a_body_smoothly_despite_loss_and_jitter) {
  NetworkWorld world(kBadMobileLink);
  world.StartServer();
  Node& player = world.StartClient("player");
  world.Run(2);
  Counter* body = world.SpawnCounter();
  world.Run(0.5);
  Counter* copy = NetworkWorld::CopyOf(player, body->netId());
  ASSERT_NE(copy, nullptr);

  constexpr float kSpeed = 3;  // units per second
  std::vector<float> shown;
  for (int frame = 0; frame < 300; ++frame) {
    body->transform().SetPosition({kSpeed * frame / 60.0f, 0, 0});
    world.Frame();
    if (frame >= 60) shown.push_back(copy->transform().position().x);
  }
  const float expected_step = kSpeed / 60;
  float largest_step = 0;
  for (std::size_t index = 1; index < shown.size(); ++index) {
    const float step = shown[index] - shown[index - 1];
    EXPECT_GE(step, -1e-4f) << "moved backwards at frame " << index;
    largest_step = std::max(largest_step, step);
  }
  EXPECT_LT(largest_step, expected_step * 3) << "a visible jump";
  // Shown about the one-way delay plus the playback delay behind the server.
  EXPECT_NEAR(body->transform().position().x - shown.back(), kSpeed * 0.2f, kSpeed * 0.1f);
}

// Over 300 ms +- 50 ms each way, with a move input every frame overtaking the acknowledgements
// sent before it, the server still hears of the snapshots the phone has: the baseline it encodes
// against stays about a round trip back and never runs out.
TEST(LossyLink, snapshot_acknowledgements_get_through_a_jittery_link_busy_with_unreliable_input) {
  NetworkWorld world({.latency = 0.25, .jitter = 0.1});
  world.StartServer();
  Node& player = world.StartClient("player");
  world.Run(2);
  Counter* body = world.SpawnCounter();
  world.Run(1);
  Counter* copy = NetworkWorld::CopyOf(player, body->netId());
  ASSERT_NE(copy, nullptr);
  NetworkConnection* link = world.ServerConnection(1);
  int oldest = 0;
  for (int frame = 0; frame < 600; ++frame) {
    body->transform().SetPosition({0.05f * frame, 0, 0});
    world.In(player, [&] { copy->CmdNudge(frame); });
    world.Frame();
    if (frame >= 60) oldest = std::max(oldest, link->snapshots.sentSinceAcknowledged());
  }
  EXPECT_GT(body->nudges, 200);
  // 0.7 s there and back at most, an acknowledgement every 0.1 s, 30 snapshots a second.
  EXPECT_LE(oldest, 26);
}

// A body runs at 3 units/s and speeds up to 6 while the phone hears nothing for 0.1 s (with
// those in flight, about six snapshots lost in a row), then is put back like a ball at kick-off.
TEST(LossyLink, a_body_keeps_moving_through_lost_snapshots_blends_the_miss_and_snaps_a_teleport) {
  NetworkWorld world({.loss = 0.05, .latency = 0.05, .jitter = 0.04});
  world.StartServer();
  Node& player = world.JoinClient("player");
  Counter* body = world.SpawnCounter();
  world.Run(2);
  Counter* copy = NetworkWorld::CopyOf(player, body->netId());
  ASSERT_NE(copy, nullptr);
  auto cut = [&](bool on) {
    world.network().SetCut(dynamic_cast<MemoryTransport&>(player.manager->transport()).endpoint(), on);
  };
  float x = 0;
  std::vector<float> shown;
  for (int frame = 0; frame < 240; ++frame) {
    x += (frame >= 120 && frame < 150 ? 6.0f : 3.0f) / 60;
    if (frame == 120) cut(true);
    if (frame == 126) cut(false);
    body->transform().SetPosition({x, 0, 0});
    world.Frame();
    shown.push_back(copy->transform().position().x);
  }
  const float usual_step = 3.0f / 60;
  // What extrapolation at the old speed misses by when the snapshots come back.
  const float miss = 3.0f * 0.25f;
  for (std::size_t frame = 60; frame < shown.size(); ++frame) {
    const float step = shown[frame] - shown[frame - 1];
    EXPECT_GT(step, 0) << "stood still or went back at frame " << frame;
    EXPECT_LT(step, usual_step * 2 + miss / 2) << "jumped at frame " << frame;
  }
  EXPECT_NEAR(x - shown.back(), 3.0f * 0.2f, 3.0f * 0.1f);

  const float before = shown.back();
  body->transform().SetPosition({-8, 1, 0});
  bool arrived = false;
  for (int frame = 0; frame < 30; ++frame) {
    world.Frame();
    const Vector2 at = copy->transform().position().xy();
    // Either still on its old path or already at the new place: never on the way between.
    if (at.x < before) {
      arrived = true;
      EXPECT_EQ(at, (Vector2{-8, 1})) << frame;
    }
  }
  EXPECT_TRUE(arrived);
}

// Over a lossy link the transport's handshake and the credential's resends can leave a joining
// phone without a word from the server for seconds (over ENet the server's side of the handshake
// may not even be done): that is no dead server yet. Once joined, three silent seconds are.
TEST(LossyLink, a_phone_joining_waits_out_a_silent_handshake_and_a_joined_one_does_not) {
  NetworkWorld world({.latency = 0.05});
  Node& server = world.StartServer();
  server.server().silenceTimeout = 60;  // the server's side is not what this is about
  Node& phone = world.StartClient("phone");
  auto cut = [&](bool on) {
    world.network().SetCut(dynamic_cast<MemoryTransport&>(phone.manager->transport()).endpoint(), on);
  };
  // The credential has just gone out; its answer will be lost until the link comes back.
  for (int frame = 0; frame < 60 && phone.client().connection() == nullptr; ++frame) world.Frame();
  ASSERT_NE(phone.client().connection(), nullptr);
  cut(true);
  world.Run(5);
  ASSERT_FALSE(phone.client().isConnected());
  EXPECT_NE(phone.client().connection(), nullptr) << "the joining phone gave up";
  cut(false);
  world.Run(1);
  ASSERT_TRUE(phone.client().isConnected());

  cut(true);
  world.Run(3.5);
  EXPECT_EQ(phone.client().connection(), nullptr);
}

TEST(LossyLink, a_teleport_is_not_undone_by_older_snapshots) {
  NetworkWorld world;
  world.StartServer();
  Node& player = world.JoinClient("player");
  Counter* body = world.SpawnCounter();
  body->transform().SetPosition({5, 0, 0});
  world.Run(0.5);
  NetworkTransform* copy =
      NetworkWorld::CopyOf(player, body->netId())->GetComponent<NetworkTransform>();
  body->transform().SetPosition({1, 2, 0});
  world.In(player, [&] { copy->Teleport({1, 2}, {0, 4}); });
  EXPECT_EQ(copy->transform().position().xy(), (Vector2{1, 2}));
  EXPECT_EQ(copy->velocity(), (Vector2{0, 4}));
  for (int frame = 0; frame < 30; ++frame) {
    world.Frame();
    EXPECT_EQ(copy->transform().position().xy(), (Vector2{1, 2})) << frame;
  }
  EXPECT_EQ(copy->transform().position().xy(), (Vector2{1, 2}));
}

}  // namespace
}  // namespace zelvaro::testing
