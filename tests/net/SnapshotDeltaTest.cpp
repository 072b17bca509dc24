/*
 * Tests the snapshot coding by passing packets from a SnapshotSender to a SnapshotReceiver by
 * hand, so that a test decides which packets and acknowledgements get lost. Encode numbers each
 * frame and writes it either in full or as a change from a frame the receiver has acknowledged;
 * Acknowledge on the receiver yields the number that is handed back to the sender. Helpers build
 * frames, deliver packets and read the baseline distance from the bits. Hand-packed bits cover
 * malformed input, and the last test runs the whole chain over a lossy network.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <random>
#include <span>
#include <vector>

#include "net/SnapshotReceiver.h"
#include "net/SnapshotSender.h"
#include "tests/net/NetworkTestWorld.h"

namespace zelvaro::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The baseline distance of an encoded packet: bits 8-12 after the type.
int BaselineDistance(const Bytes& packet) {
  // Bytes 0 and 1 are the type and byte 2 is the sequence, so the distance is the low five bits of
  // byte 3. Zero means a full state without a baseline.
  return packet.at(3) & 0x1F;
}

// Three bodies on the move at frame `step`, 33 ms apart.
SnapshotFrame MovingFrame(int step) {
  // Ids are listed in ascending order, as the format demands. At step 10 body 2 has x = 200 + 130
  // = 330, y = -40 + 100 % 97 = -37 and rotation 50. The remainder makes y jump, so it cannot be
  // predicted well, and the rotation wraps at 256.
  SnapshotFrame frame{.milliseconds = static_cast<std::uint32_t>(1000 + 33 * step), .entries = {}};
  for (NetId id : {2u, 3u, 7u}) {
    const auto s = static_cast<std::int32_t>(step);
    frame.entries.push_back({.netId = id,
                             .x = 100 * static_cast<std::int32_t>(id) + 13 * s,
                             .y = -40 + s * s % 97,
                             .rotation = static_cast<std::uint8_t>(5 * s),
                             .velocityX = 40,
                             .velocityY = 30 - 2 * s});
  }
  return frame;
}

// Decodes the packet on the receiver; null when it was not usable. Fails the test when malformed.
const SnapshotFrame* Deliver(SnapshotReceiver& receiver, const Bytes& packet) {
  Reader reader(std::span<const std::uint8_t>(packet).subspan(2));
  const SnapshotFrame* frame = nullptr;
  // Read returns true with a null frame when the packet is well formed but its baseline is absent.
  // Such a packet must still be read to its end.
  EXPECT_TRUE(receiver.Read(reader, frame)) << reader.error();
  EXPECT_TRUE(reader.AtEnd());
  return frame;
}

// A packet with a zero type and the bits the call writes.
template <typename Write>
Bytes Packed(Write write) {
  BitWriter bits;
  write(bits);
  Bytes packet = {0, 0};
  const Bytes body = bits.Finish();
  packet.insert(packet.end(), body.begin(), body.end());
  return packet;
}

void ExpectSameFrame(const SnapshotFrame& actual, const SnapshotFrame& expected) {
  EXPECT_EQ(actual.milliseconds, expected.milliseconds);
  EXPECT_EQ(actual.entries, expected.entries);
}

TEST(SnapshotDelta, frames_round_trip_against_acknowledged_baselines_on_a_lossy_link) {
  SnapshotSender sender;
  SnapshotReceiver receiver;
  // A fixed seed repeats the same losses on each run. The 600 steps also take the eight-bit
  // sequence past its wrap at 256 twice.
  std::mt19937 random(7);
  std::bernoulli_distribution lost(0.3);
  int deltas = 0, delivered = 0;
  std::size_t delta_bytes = 0;
  for (int step = 0; step < 600; ++step) {
    const SnapshotFrame frame = MovingFrame(step);
    const Bytes packet = sender.Encode(frame);
    if (lost(random)) continue;
    const SnapshotFrame* decoded = Deliver(receiver, packet);
    // Each packet that arrives must be usable at once, whatever was lost before it, because the
    // sender may only build on acknowledged frames.
    ASSERT_NE(decoded, nullptr) << step;
    ExpectSameFrame(*decoded, frame);
    ++delivered;
    if (BaselineDistance(packet) != 0) {
      ++deltas;
      delta_bytes += packet.size();
    }
    // Acknowledgements get lost as well. The sender then keeps using an older baseline, which
    // costs bytes but not correctness.
    if (receiver.hasUnacknowledged() && !lost(random)) sender.Acknowledge(receiver.Acknowledge());
  }
  // Full states are expected only at the start, before an acknowledgement has come through, or
  // after a very long gap.
  EXPECT_GT(deltas, delivered * 9 / 10);
  // Three moving bodies in well under the 38 bytes they take with absolute values.
  EXPECT_LT(static_cast<double>(delta_bytes) / deltas, 20);
}

// Three bodies under steady acceleration and spin, 33 ms apart, consistently sampled: position in
// hundredths, velocity in tenths per second.
SnapshotFrame AcceleratingFrame(int step) {
  SnapshotFrame frame{.milliseconds = static_cast<std::uint32_t>(5000 + 33 * step), .entries = {}};
  // At step 10, t is 0.33. Body 1 has a = -2.5 and v0 = 2, so x = 100 * (0.66 - 0.136) rounds to
  // 52 and velocityX = 10 * (2 - 0.825) rounds to 12.
  const double t = 0.033 * step;
  for (NetId id : {1u, 2u, 3u}) {
    const double a = 1.5 * id - 4;  // units/s²
    const double v0 = 3.0 - id;     // units/s
    frame.entries.push_back(
        {.netId = id,
         .x = static_cast<std::int32_t>(std::lround(100 * (v0 * t + a * t * t / 2))),
         .y = static_cast<std::int32_t>(std::lround(100 * (-2 + 2 * t - 1.2 * t * t))),
         .rotation = static_cast<std::uint8_t>((9 * id * step) & 0xFF),
         .velocityX = static_cast<std::int32_t>(std::lround(10 * (v0 + a * t))),
         .velocityY = static_cast<std::int32_t>(std::lround(10 * (2 - 2.4 * t)))});
  }
  return frame;
}

// Over a 0.6 s round trip the newest acknowledged baseline is about twenty snapshots old; the
// change from its own baseline carries the velocities and the spin on, so steady motion still
// takes few bytes, and both sides agree on every value.
TEST(SnapshotDelta, far_baselines_predict_along_their_trend_and_round_trip) {
  SnapshotSender sender;
  SnapshotReceiver receiver;
  std::mt19937 random(11);
  std::bernoulli_distribution lost(0.1);
  std::deque<std::uint8_t> acks_in_flight;
  std::size_t late_bytes = 0;
  int late_deltas = 0;
  for (int step = 0; step < 400; ++step) {
    const SnapshotFrame frame = AcceleratingFrame(step);
    const Bytes packet = sender.Encode(frame);
    if (!lost(random)) {
      const SnapshotFrame* decoded = Deliver(receiver, packet);
      ASSERT_NE(decoded, nullptr) << step;
      ExpectSameFrame(*decoded, frame);
      acks_in_flight.push_back(receiver.Acknowledge());
    }
    // Holding back 18 acknowledgements imitates the round trip. Without loss, snapshot 0 is
    // acknowledged after snapshot 18 was encoded, so it first serves snapshot 19, at distance 19;
    // losses stretch this further.
    if (acks_in_flight.size() > 18) {
      sender.Acknowledge(acks_in_flight.front());
      acks_in_flight.pop_front();
    }
    // Skips the start, when baselines are missing or near, and counts only packets whose baseline
    // is far away. Lost packets count too, since their size was spent all the same.
    if (step >= 100 && BaselineDistance(packet) >= 15) {
      late_bytes += packet.size();
      ++late_deltas;
    }
  }
  // Makes sure that the average rests on enough packets, and that its divisor is not zero.
  ASSERT_GT(late_deltas, 200);
  // Predicted from the baseline alone, the same motion takes about 22 bytes a snapshot; along the
  // trend only the rounding of the samples is left to send.
  EXPECT_LT(static_cast<double>(late_bytes) / late_deltas, 18);
}

TEST(SnapshotDelta, extreme_values_bodies_coming_and_going_round_trip) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  // Going from kMax to kMin is a change that does not fit a signed 32-bit number, so the
  // differences must wrap and still restore the value. Body 1 leaves in the third frame, body
  // 900000 arrives in the second, and the rotation crosses both 255 to 0 and 128 to 127.
  const std::vector<SnapshotFrame> frames = {
      {.milliseconds = 5, .entries = {{.netId = 1, .x = kMax, .y = kMin, .rotation = 255,
                                       .velocityX = kMax, .velocityY = kMin}}},
      {.milliseconds = 40,
       .entries = {{.netId = 1, .x = kMin, .y = kMax, .rotation = 0, .velocityX = kMin,
                    .velocityY = kMax},
                   {.netId = 900000, .x = -1, .y = 1, .rotation = 128}}},
      {.milliseconds = 80, .entries = {{.netId = 900000, .x = -1, .y = 1, .rotation = 127}}},
      {.milliseconds = 80, .entries = {}},  // sent a millisecond later
  };
  SnapshotSender sender;
  SnapshotReceiver receiver;
  for (std::size_t index = 0; index < frames.size(); ++index) {
    const Bytes packet = sender.Encode(frames[index]);
    EXPECT_EQ(BaselineDistance(packet), index == 0 ? 0 : 1);
    const SnapshotFrame* decoded = Deliver(receiver, packet);
    ASSERT_NE(decoded, nullptr);
    SnapshotFrame expected = frames[index];
    // The fourth frame repeats the time 80. Times must rise from one snapshot to the next, so 81
    // is what travels.
    if (index == 3) expected.milliseconds = 81;
    ExpectSameFrame(*decoded, expected);
    sender.Acknowledge(receiver.Acknowledge());
  }
}

TEST(SnapshotDelta, a_baseline_the_client_never_acknowledged_is_not_used) {
  SnapshotSender sender;
  SnapshotReceiver receiver;
  for (int step = 0; step < 5; ++step) {
    EXPECT_EQ(BaselineDistance(sender.Encode(MovingFrame(step))), 0) << step;
  }
  sender.Acknowledge(200);  // never sent
  Bytes packet = sender.Encode(MovingFrame(5));
  EXPECT_EQ(BaselineDistance(packet), 0);
  ASSERT_NE(Deliver(receiver, packet), nullptr);
  // Sequences start at 0, so this frame carries number 5.
  sender.Acknowledge(receiver.Acknowledge());  // sequence 5
  // Snapshot 3 was sent but never delivered. Falling back to it would give a baseline the receiver
  // does not hold.
  sender.Acknowledge(3);  // older than what the client already confirmed
  sender.Encode(MovingFrame(6));  // lost
  packet = sender.Encode(MovingFrame(7));
  // 7 - 5 = 2, which shows that neither the stale acknowledgement nor the lost snapshot 6 moved
  // the baseline.
  EXPECT_EQ(BaselineDistance(packet), 2);
  const SnapshotFrame* decoded = Deliver(receiver, packet);
  ASSERT_NE(decoded, nullptr);
  ExpectSameFrame(*decoded, MovingFrame(7));
}

TEST(SnapshotDelta, a_long_gap_falls_back_to_a_full_state) {
  SnapshotSender sender;
  SnapshotReceiver receiver;
  ASSERT_NE(Deliver(receiver, sender.Encode(MovingFrame(0))), nullptr);
  sender.Acknowledge(receiver.Acknowledge());
  int step = 1;
  // Nothing is acknowledged in this loop, so the distance grows with each step up to the largest
  // one allowed. The packet after it would exceed the limit and has to be a full state.
  for (; step <= kMaxBaselineDistance; ++step) {
    EXPECT_EQ(BaselineDistance(sender.Encode(MovingFrame(step))), step) << "lost";
  }
  const Bytes packet = sender.Encode(MovingFrame(step));
  EXPECT_EQ(BaselineDistance(packet), 0);
  const SnapshotFrame* decoded = Deliver(receiver, packet);
  ASSERT_NE(decoded, nullptr);
  ExpectSameFrame(*decoded, MovingFrame(step));
}

TEST(SnapshotDelta, a_delta_against_a_snapshot_the_client_lacks_is_read_and_skipped) {
  SnapshotSender sender;
  SnapshotReceiver fresh;
  sender.Encode(MovingFrame(0));
  // Acknowledged by hand on behalf of a receiver that never saw snapshot 0.
  sender.Acknowledge(0);
  const Bytes packet = sender.Encode(MovingFrame(1));
  ASSERT_EQ(BaselineDistance(packet), 1);
  EXPECT_EQ(Deliver(fresh, packet), nullptr);
  // Acknowledging a snapshot that could not be decoded would make the sender use it as a baseline,
  // and later packets would be unusable too.
  EXPECT_FALSE(fresh.hasUnacknowledged());
}

// The field differences' code: its length, and every value read back.
TEST(SnapshotDelta, golomb_codes_take_the_documented_bits_and_round_trip) {
  struct Case {
    std::int32_t value;
    int order;
    std::size_t bits;  // zigzag z: z + 2^k has n + 1 bits; n - k + 1 + n bits
  };
  // For 2 at order 2, z is 4 and z + 4 = 8 has four bits, so n = 3 and the length is 3 - 2 + 1 + 3
  // = 5. The smallest integer at order 0 gives 2^32, which needs 33 bits in the intermediate sum.
  const std::vector<Case> cases = {
      {0, 2, 3},     {-1, 2, 3},   {2, 2, 5},  {-3, 2, 5}, {7, 2, 7},  {0, 4, 5},
      {-8, 4, 5},    {8, 4, 7},    {0, 0, 1},  {1, 0, 3},  {-40, 6, 9},
      {std::numeric_limits<std::int32_t>::min(), 0, 65},
      {std::numeric_limits<std::int32_t>::max(), 6, 59},
  };
  for (const Case& test : cases) {
    BitWriter writer;
    writer.SignedGolombBits(test.value, test.order);
    writer.Bits(1, 1);  // a marker right after the code
    const Bytes bytes = writer.Finish();
    BitReader reader(bytes);
    std::int32_t read = 0;
    ASSERT_TRUE(reader.SignedGolombBits(read, test.order)) << test.value;
    EXPECT_EQ(read, test.value);
    // Counts the bits consumed, so the padding of the last byte does not matter.
    EXPECT_EQ(bytes.size() * 8 - reader.remainingBits(), test.bits) << test.value;
    std::uint32_t marker = 0;
    EXPECT_TRUE(reader.Bits(marker, 1));
    EXPECT_EQ(marker, 1u) << test.value;
  }
}

TEST(SnapshotDelta, malformed_snapshots_fail_as_a_whole) {
  SnapshotSender sender;
  const Bytes full = sender.Encode(MovingFrame(0));
  Bytes truncated(full.begin(), full.end() - 1);
  Bytes trailing = full;
  trailing.push_back(0);
  const Bytes repeated_id = Packed([](BitWriter& bits) {
    bits.Bits(0, 13);  // sequence 0, no baseline
    bits.VarBits(0);   // time
    bits.VarBits(2);
    for (int body = 0; body < 2; ++body) {
      // Ids are written as differences from the previous one: 1, then 0, which repeats id 1.
      bits.VarBits(body == 0 ? 1 : 0);
      bits.Bits(0, 6);  // an empty mask
    }
  });
  const Bytes huge_count = Packed([](BitWriter& bits) {
    bits.Bits(0, 13);
    bits.VarBits(0);
    bits.VarBits(1000000);
  });
  const Bytes rotation_jump = Packed([](BitWriter& bits) {
    bits.Bits(0, 13);
    bits.VarBits(0);
    bits.VarBits(1);
    bits.VarBits(1);
    bits.Bits(0, 1);
    bits.Bits(1U << 4, 5);  // rotation
    // Rotation has 256 steps to a turn, so half a turn is 128 and a change of 300 is not possible.
    bits.SignedGolombBits(300, 6);
  });
  const Bytes long_value = Packed([](BitWriter& bits) {
    bits.Bits(0, 13);
    // No group contains a zero bit that could end the number, so it grows past 32 bits.
    for (int group = 0; group < 12; ++group) bits.Bits(0xF, 4);
  });
  const Bytes long_field = Packed([](BitWriter& bits) {
    bits.Bits(0, 13);
    bits.VarBits(0);
    bits.VarBits(1);
    bits.VarBits(1);
    bits.Bits(0, 1);
    bits.Bits(1U << 2, 5);  // x
    // Forty one bits in a row form a length prefix longer than a 32-bit value can need.
    bits.Bits(0xFFFFFFFFU, 32);
    bits.Bits(0xFF, 8);
  });
  struct Case {
    const char* name;
    Bytes packet;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"truncated", truncated, "read past the end"},
      {"trailing byte", trailing, "bytes after the last snapshot"},
      {"net ids not ascending", repeated_id, "net ids not ascending"},
      {"count past the bytes", huge_count, "more bodies than bytes"},
      {"empty", {0, 0}, "read past the end"},
      {"rotation change past half a turn", rotation_jump, "rotation change out of range"},
      {"value past 32 bits", long_value, "value past 32 bits"},
      {"field past 32 bits", long_field, "value past 32 bits"},
  };
  for (const Case& test : cases) {
    // A new receiver for each case keeps one failure from influencing the next.
    SnapshotReceiver receiver;
    Reader reader(std::span<const std::uint8_t>(test.packet).subspan(2));
    const SnapshotFrame* frame = nullptr;
    EXPECT_FALSE(receiver.Read(reader, frame)) << test.name;
    EXPECT_STREQ(reader.error(), test.error) << test.name;
    EXPECT_EQ(frame, nullptr) << test.name;
  }
}

TEST(SnapshotDelta, a_body_comes_to_rest_exactly_where_the_server_left_it_over_a_lossy_link) {
  NetworkWorld world({.loss = 0.2, .latency = 0.1, .jitter = 0.02, .duplicate = 0.05});
  world.StartServer();
  // With loss and latency the handshake may need more than the half second JoinClient allows, so
  // the test waits two seconds itself.
  Node& player = world.StartClient("player");
  world.Run(2);
  Counter* body = world.SpawnCounter();
  world.Run(0.5);
  Counter* copy = NetworkWorld::CopyOf(player, body->netId());
  ASSERT_NE(copy, nullptr);
  for (int frame = 0; frame < 240; ++frame) {
    body->transform().SetPosition({0.04f * frame, 3 - 0.02f * frame, 0});
    body->transform().SetRotation(1.5f * frame);
    world.Frame();
  }
  // The last moving snapshot may be among the lost ones, so this pause gives the final position
  // time to get through.
  world.Run(2);
  // Positions travel in hundredths, so rounding alone can be off by 0.005.
  EXPECT_NEAR(copy->transform().position().x, body->transform().position().x, 0.006);
  EXPECT_NEAR(copy->transform().position().y, body->transform().position().y, 0.006);
  const float turn = copy->transform().rotation() - body->transform().rotation();
  // One rotation step is 360 / 256, about 1.41 degrees. The body stops at 358.5 degrees, close to
  // a full turn, and the remainder treats 359 and 0 as one degree apart.
  EXPECT_NEAR(std::remainder(turn, 360.0f), 0, 1.5);
}

}  // namespace
}  // namespace zelvaro::testing
