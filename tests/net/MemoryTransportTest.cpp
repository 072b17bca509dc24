/*
 * Tests the in-memory transport on a simulated clock, so latency, loss and time-outs pass without
 * real waiting. Wire joins one server and one client to a network; a test sets the link
 * conditions, calls Start, and lets Run move the clock and poll both ends. Events pile up in two
 * lists over the whole test, which is why tests can look at the first, the last or the number of
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "net/MemoryNetwork.h"
#include "net/MemoryTransport.h"

namespace zelvaro {
namespace {

using Kind = TransportEvent::Kind;

// The network's clock reads now through this, so a Wire must stay where it was built. The order of
// the members matters too: the network is made before the transports that refer to it and
// destroyed after them.
struct Wire {
  double now = 0;
  MemoryNetwork network{[this] { return now; }, 7};
  MemoryTransport server{network};
  MemoryTransport client{network};
  std::vector<TransportEvent> server_events, client_events;

  void Start() {
    server.set_port(0);
    ASSERT_TRUE(server.StartServer(4).ok());
    // The server has to be started first, as its port is known only then.
    client.set_port(server.port());
    ASSERT_TRUE(client.StartClient("memory").ok());
  }
  void Run(double seconds, double step = 0.01) {
    // Both ends are polled before the clock moves, so what is due at the end time itself waits for
    // the next Run.
    for (double end = now + seconds; now < end; now += step) {
      server.Poll(server_events);
      client.Poll(client_events);
    }
  }
  // Each test packet is known by its first byte; at(0) throws if one arrives empty.
  std::vector<std::uint8_t> Payloads(const std::vector<TransportEvent>& events, Channel channel) {
    std::vector<std::uint8_t> seen;
    for (const auto& event : events) {
      if (event.kind == Kind::Data && event.channel == channel) seen.push_back(event.data.at(0));
    }
    return seen;
  }
};

TEST(MemoryTransport, connection_arrives_after_the_latency_on_both_sides) {
  Wire wire;
  wire.network.conditions.latency = 0.1;
  wire.Start();
  // Half the latency has passed, so nothing may have arrived. The next run brings the clock to
  // about 0.25 s, more than a round trip of 0.2 s.
  wire.Run(0.05);
  EXPECT_TRUE(wire.server_events.empty());
  wire.Run(0.2);
  ASSERT_EQ(wire.server_events.size(), 1u);
  EXPECT_EQ(wire.server_events[0].kind, Kind::Connected);
  ASSERT_EQ(wire.client_events.size(), 1u);
  EXPECT_EQ(wire.client_events[0].kind, Kind::Connected);
}

TEST(MemoryTransport, reliable_packets_arrive_once_and_in_order_through_loss_and_duplicates) {
  Wire wire;
  wire.network.conditions = {.loss = 0.2, .latency = 0.1, .jitter = 0.05, .duplicate = 0.1};
  wire.Start();
  wire.Run(0.5);
  const ConnectionId to_server = wire.client_events.at(0).connection;
  std::vector<std::uint8_t> sent;
  // The numbers stay below 256, so each packet has a byte of its own. One leaves every 0.01 s
  // against a jitter of 0.05 s, which gives later packets the chance to overtake earlier ones.
  for (std::uint8_t index = 0; index < 200; ++index) {
    const std::uint8_t byte[] = {index};
    wire.client.Send(to_server, Channel::Reliable, byte);
    sent.push_back(index);
    wire.Run(0.01);
  }
  // Gives lost packets time to be sent again after the last one has left.
  wire.Run(3);
  EXPECT_EQ(wire.Payloads(wire.server_events, Channel::Reliable), sent);
}

TEST(MemoryTransport, unreliable_packets_may_be_lost_but_never_arrive_late_or_twice) {
  Wire wire;
  wire.network.conditions = {.loss = 0.2, .latency = 0.1, .jitter = 0.05, .duplicate = 0.2};
  wire.Start();
  wire.Run(0.5);
  const ConnectionId to_server = wire.client_events.at(0).connection;
  for (std::uint8_t index = 0; index < 200; ++index) {
    const std::uint8_t byte[] = {index};
    wire.client.Send(to_server, Channel::Unreliable, byte);
    wire.Run(0.01);
  }
  wire.Run(1);
  const auto seen = wire.Payloads(wire.server_events, Channel::Unreliable);
  // A loss of 0.2 leaves about 160 of 200. Packets that were overtaken are dropped as well, so the
  // lower bound is set well below that.
  EXPECT_GT(seen.size(), 100u);
  EXPECT_LT(seen.size(), 200u);
  // Strictly rising numbers rule out both a repeat and a late arrival.
  for (std::size_t index = 1; index < seen.size(); ++index) EXPECT_LT(seen[index - 1], seen[index]);
}

TEST(MemoryTransport, unsequenced_packets_may_be_lost_or_late_but_never_arrive_twice) {
  Wire wire;
  wire.network.conditions = {.loss = 0.2, .latency = 0.1, .jitter = 0.05, .duplicate = 0.2};
  wire.Start();
  wire.Run(0.5);
  const ConnectionId to_server = wire.client_events.at(0).connection;
  for (std::uint8_t index = 0; index < 200; ++index) {
    const std::uint8_t byte[] = {index};
    wire.client.Send(to_server, Channel::Unsequenced, byte);
    // Unreliable packets sent after it do not push it out.
    wire.client.Send(to_server, Channel::Unreliable, byte);
    wire.Run(0.01);
  }
  wire.Run(1);
  auto seen = wire.Payloads(wire.server_events, Channel::Unsequenced);
  // Late packets count here, so the total stays near 200 * 0.8 = 160.
  EXPECT_GT(seen.size(), 140u);
  EXPECT_LT(seen.size(), 180u);
  // Shows that packets really did overtake each other; without that the test would prove nothing
  // about late ones. Sorting then puts any repeats side by side for adjacent_find.
  EXPECT_FALSE(std::is_sorted(seen.begin(), seen.end()));
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}

TEST(MemoryTransport, a_disconnect_flushes_reliable_packets_then_closes_the_other_side) {
  Wire wire;
  wire.network.conditions = {.loss = 0.5, .latency = 0.05};
  wire.Start();
  wire.Run(0.5);
  const ConnectionId to_client = wire.server_events.at(0).connection;
  const std::uint8_t byte[] = {42};
  wire.server.Send(to_client, Channel::Reliable, byte);
  // Called right after the send, with half of all packets lost, so the data may well need
  // resending while the connection is closing.
  wire.server.Disconnect(to_client);
  wire.Run(6);  // resends back off to one every retransmitCap
  // Connected, one Data and Disconnected: a resent packet must not show up twice.
  ASSERT_EQ(wire.client_events.size(), 3u);
  EXPECT_EQ(wire.client_events[1].kind, Kind::Data);
  EXPECT_EQ(wire.client_events[2].kind, Kind::Disconnected);
  EXPECT_EQ(wire.server_events.back().kind, Kind::Disconnected);
}

TEST(MemoryTransport, a_peer_cut_off_is_given_up_after_the_limit_counted_from_the_first_probe) {
  Wire wire;
  wire.network.conditions.latency = 0.05;
  wire.Start();
  wire.Run(0.5);
  wire.network.SetCut(wire.client.endpoint(), true);
  // Idle, the server probes keepAlive (3 s) after the last acknowledgement, then waits
  // giveUpAfter (10 s) for an answer to anything.
  wire.Run(12);
  // The link was cut at 0.5 s with the handshake done. Counting 3 + 10 s from the last
  // acknowledgement puts the end between 13 and 13.5 s, so the server still holds on at 12.5 s and
  // has given up by 13.5 s.
  EXPECT_EQ(wire.server_events.back().kind, Kind::Connected);
  wire.Run(1);
  EXPECT_EQ(wire.server_events.back().kind, Kind::Disconnected);
}

TEST(MemoryTransport, a_full_server_refuses_the_next_client) {
  Wire wire;
  // Start() would allow four clients, so the server is started by hand with room for one.
  wire.server.set_port(0);
  ASSERT_TRUE(wire.server.StartServer(1).ok());
  MemoryTransport second(wire.network);
  std::vector<TransportEvent> second_events;
  wire.client.set_port(wire.server.port());
  second.set_port(wire.server.port());
  ASSERT_TRUE(wire.client.StartClient("memory").ok());
  ASSERT_TRUE(second.StartClient("memory").ok());
  wire.Run(0.1);
  // Run polls just the two ends of the Wire, so the second client has to fetch its refusal itself.
  second.Poll(second_events);
  ASSERT_EQ(second_events.size(), 1u);
  EXPECT_EQ(second_events[0].kind, Kind::Disconnected);
  EXPECT_EQ(wire.client_events.at(0).kind, Kind::Connected);
}

TEST(MemoryTransport, connecting_to_a_port_nobody_listens_on_fails) {
  Wire wire;
  wire.client.set_port(1);
  // Starting succeeds even so; the failure comes later as a Disconnected event with no Connected
  // before it.
  ASSERT_TRUE(wire.client.StartClient("memory").ok());
  wire.Run(0.1);
  ASSERT_EQ(wire.client_events.size(), 1u);
  EXPECT_EQ(wire.client_events[0].kind, Kind::Disconnected);
}

}  // namespace
}  // namespace zelvaro
