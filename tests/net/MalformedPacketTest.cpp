/*
 * Sends broken or forbidden packets and checks who pays for them. RawClient owns a bare transport
 * on the same memory network as the world's nodes, so it can put any bytes on the wire, before or
 * after authenticating. Command() builds packets that are well formed up to the one field a case
 * spoils. The rule under test is that the faulty sender is cut off and logged while the server and
 * the other player carry on; the last test turns it round, with a client leaving its server.
 */
#include <gtest/gtest.h>

#include <vector>

#include "common/base/Log.h"
#include "tests/net/NetworkTestWorld.h"

namespace zelvaro::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A client that speaks raw bytes to the server.
class RawClient {
 public:
  RawClient(NetworkWorld& world, bool authenticate) : world_(world), transport_(world.network()) {
    transport_.set_port(NetworkWorld::kPort);
    // EXPECT rather than ASSERT, since a fatal assertion returns a value-less return and cannot be
    // used in a constructor.
    EXPECT_TRUE(transport_.StartClient("memory").ok());
    // The server's connection id arrives with the Connected event, so this run has to come before
    // the first Send.
    Run(0.2);
    if (authenticate) {
      AuthRequestMessage request{.credential = ""};
      Send(EncodeMessage(request));
      Run(0.2);
    }
  }
  void Send(const Bytes& packet) { transport_.Send(server_, Channel::Reliable, packet); }
  void Run(double seconds) {
    // Each frame moves the whole world, server and player included. This transport belongs to no
    // node, so it is polled here by hand.
    for (double end = world_.now() + seconds; world_.now() < end;) {
      world_.Frame();
      std::vector<TransportEvent> events;
      transport_.Poll(events);
      for (auto& event : events) {
        if (event.kind == TransportEvent::Kind::Connected) server_ = event.connection;
        if (event.kind == TransportEvent::Kind::Disconnected) disconnected_ = true;
      }
    }
  }
  bool disconnected() const { return disconnected_; }

 private:
  NetworkWorld& world_;
  MemoryTransport transport_;
  ConnectionId server_ = 0;
  bool disconnected_ = false;
};

// The arguments go in raw, without a length in front, so a case can give too few or too many
// bytes.
Bytes Command(NetId id, std::uint8_t behaviour, std::uint8_t function, Bytes arguments) {
  Writer writer;
  writer.WriteU16(MessageType::Command);
  writer.WriteVarUint(id);
  writer.WriteVarUint(behaviour);
  writer.WriteVarUint(function);
  writer.WriteBytes(arguments);
  return writer.Take();
}

TEST(MalformedPackets, drop_only_their_sender_and_leave_the_server_running) {
  NetworkWorld world;
  Node& server = world.StartServer();
  Node& player = world.JoinClient("player");
  Counter* counter = world.SpawnCounter(world.ServerConnection(1));
  world.Run(0.2);
  const NetId id = counter->netId();
  constexpr std::uint8_t kCmdAdd = 0, kCmdShout = 1;

  struct Case {
    const char* name;
    Bytes packet;
    bool authenticate = true;
    const char* logged;
  };
  // Numbers of 16 bits go low byte first: E7 03 is 0x03E7, or 999. 0x80 announces a further varint
  // byte that does not come. A string starts with its length, so {50, 'a', 'b'} is 48 bytes short
  // and {1, 'a', 'b'} leaves 'b' over. CmdAdd is refused because the object belongs to connection
  // 1, while CmdShout gets as far as its arguments.
  const std::vector<Case> cases = {
      {"truncated varint", {MessageType::Command, 0, 0x80}, true, "read past the end"},
      {"shorter than its type", {0x07}, true, "packet shorter than its type"},
      {"string length past the end", Command(id, 0, kCmdShout, {50, 'a', 'b'}), true,
       "string length past the end"},
      {"unknown message type", {0xE7, 0x03}, true, "unknown message type 999"},
      {"unknown net id", Command(id + 100, 0, kCmdShout, {0}), true,
       "command for an unknown net id"},
      {"unknown behaviour", Command(id, 9, kCmdShout, {0}), true,
       "behaviour the object does not have"},
      {"unknown command", Command(id, 0, 9, {}), true, "unknown command"},
      {"trailing argument bytes", Command(id, 0, kCmdShout, {1, 'a', 'b'}), true,
       "bytes after the last argument"},
      {"command for an object of another connection", Command(id, 0, kCmdAdd, {2}), true,
       "command for an object of another connection"},
      {"message before authentication", {MessageType::Ready, 0}, false, "before authentication"},
  };
  // The world is shared by all cases but the log and the client are new each time, so a message
  // from one case cannot satisfy the next.
  for (const Case& c : cases) {
    LogCapture log;
    RawClient attacker(world, c.authenticate);
    attacker.Send(c.packet);
    attacker.Run(0.2);
    EXPECT_TRUE(attacker.disconnected()) << c.name;
    EXPECT_TRUE(log.Contains(c.logged)) << c.name;
    EXPECT_TRUE(server.server().active()) << c.name;
    EXPECT_TRUE(player.client().isConnected()) << c.name;
  }
  // A command with bad arguments must be refused before its body runs, not halfway through.
  EXPECT_TRUE(counter->added.empty());
  EXPECT_TRUE(counter->shouts.empty());
  // The player's own valid command still works, and takes the count from 0 to 1.
  world.In(player, [&] { NetworkWorld::CopyOf(player, id)->CmdAdd(1); });
  world.Run(0.2);
  EXPECT_EQ(counter->count.get(), 1);
}

TEST(MalformedPackets, a_command_for_an_object_destroyed_meanwhile_is_ignored) {
  NetworkWorld world;
  Node& server = world.StartServer();
  Node& player = world.JoinClient("player");
  Counter* counter = world.SpawnCounter();
  world.Run(0.2);
  const NetId id = counter->netId();
  Counter* copy = NetworkWorld::CopyOf(player, id);
  // No frame runs between the destruction and the command, so the client still has its copy and
  // the two messages cross. Unlike an id that was never given out, this one must not cost the
  // sender its connection.
  world.In(server, [&] { server.server().Destroy(&counter->gameObject()); });
  world.In(player, [&] { copy->CmdShout("late"); });
  world.Run(0.2);
  EXPECT_TRUE(player.client().isConnected());
}

TEST(MalformedPackets, a_client_drops_a_server_that_sends_a_malformed_state) {
  NetworkWorld world;
  Node& server = world.StartServer();
  Node& player = world.JoinClient("player");
  Counter* counter = world.SpawnCounter();
  world.Run(0.2);
  LogCapture log;
  Writer writer;
  writer.WriteU16(MessageType::SyncUpdate);
  writer.WriteVarUint(counter->netId());
  // Both numbers are bit masks: 1 is bit 0, and 0x80 is 1 << 7.
  writer.WriteVarUint(1);     // behaviour 0
  writer.WriteVarUint(0x80);  // row 7, which Counter does not have
  world.In(server,
           [&] { world.ServerConnection(1)->SendBytes(writer.bytes(), Channel::Reliable); });
  world.Run(0.2);
  EXPECT_FALSE(player.client().isConnected());
  EXPECT_TRUE(log.Contains("variable the behaviour does not have"));
}

}  // namespace
}  // namespace zelvaro::testing
