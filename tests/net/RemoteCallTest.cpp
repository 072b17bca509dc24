/*
 * Drives commands, client calls and messages from one App to another over the in-memory network
 * and checks what the receiving side recorded. A test acts inside the App of the calling node
 * through In, runs the clock so that packets travel, and then reads the vectors of the Counter on
 * the other side. A client's copy is found by the net id of the server's object, and it exists
 * only after the spawn has had time to arrive. The later tests cover authentication, which decides
 * whether a connection gets that far.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/base/Log.h"
#include "tests/net/NetworkTestWorld.h"

namespace zelvaro::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Members are initialised in declaration order, and each JoinClient runs the clock until its
// client is connected. That makes client1 connection 1 and client2 connection 2, which the tests
// rely on when they pick owners and expect sender ids.
struct TwoClients {
  NetworkWorld world;
  Node& server = world.StartServer();
  Node& first = world.JoinClient("client1");
  Node& second = world.JoinClient("client2");
};

TEST(RemoteCalls, the_owner_s_command_runs_on_the_server) {
  TwoClients match;
  Counter* counter = match.world.SpawnCounter(match.world.ServerConnection(1));
  match.world.Run(0.2);
  Counter* copy = NetworkWorld::CopyOf(match.first, counter->netId());
  // The copy belongs to the client's App, so the command is sent with that App current. Add then
  // runs on the server's object, and the new count comes back to both clients as ordinary state.
  match.world.In(match.first, [&] { copy->CmdAdd(5); });
  match.world.Run(0.2);
  EXPECT_THAT(counter->added, ElementsAre(5));
  EXPECT_EQ(NetworkWorld::CopyOf(match.second, counter->netId())->count.get(), 5);
}

TEST(RemoteCalls, a_non_owner_does_not_send_a_command_that_needs_ownership) {
  TwoClients match;
  Counter* counter = match.world.SpawnCounter(match.world.ServerConnection(1));
  match.world.Run(0.2);
  // Must exist before the command is called, because the refusal is logged on the client at the
  // call itself.
  LogCapture log;
  Counter* copy = NetworkWorld::CopyOf(match.second, counter->netId());
  match.world.In(match.second, [&] { copy->CmdAdd(5); });
  match.world.Run(0.2);
  EXPECT_THAT(counter->added, IsEmpty());
  EXPECT_TRUE(log.Contains("CmdAdd on 'Counter' needs ownership of the object; not sent"));
  EXPECT_TRUE(match.second.client().isConnected());
}

TEST(RemoteCalls, a_command_without_ownership_is_accepted_from_anyone_and_knows_its_sender) {
  TwoClients match;
  // No owner is given, so neither client could use a command that needs ownership.
  Counter* counter = match.world.SpawnCounter();
  match.world.Run(0.2);
  match.world.In(match.first,
                 [&] { NetworkWorld::CopyOf(match.first, counter->netId())->CmdShout("a"); });
  match.world.In(match.second,
                 [&] { NetworkWorld::CopyOf(match.second, counter->netId())->CmdShout("b"); });
  match.world.Run(0.2);
  // Shout puts the id from commandSender() in front of the text, so "2:b" proves that the sender
  // is taken per call.
  EXPECT_THAT(counter->shouts, ElementsAre("1:a", "2:b"));
}

TEST(RemoteCalls, a_call_to_all_reaches_every_client_and_a_target_call_only_its_client) {
  TwoClients match;
  Counter* counter = match.world.SpawnCounter();
  match.world.Run(0.2);
  match.world.In(match.server, [&] {
    counter->RpcAnnounce(3, "kick-off");
    counter->TargetWhisper(*match.world.ServerConnection(2), "only you");
  });
  match.world.Run(0.2);
  Counter* first = NetworkWorld::CopyOf(match.first, counter->netId());
  Counter* second = NetworkWorld::CopyOf(match.second, counter->netId());
  EXPECT_THAT(first->announced, ElementsAre("3 kick-off"));
  EXPECT_THAT(second->announced, ElementsAre("3 kick-off"));
  EXPECT_THAT(first->whispers, IsEmpty());
  EXPECT_THAT(second->whispers, ElementsAre("only you"));
}

TEST(RemoteCalls, a_call_sees_the_state_the_server_set_before_it) {
  TwoClients match;
  Counter* counter = match.world.SpawnCounter();
  match.world.Run(0.2);
  // All three steps happen before the clock moves. The call still has to read 7: if state went out
  // only once with its latest value, the client would read 8, and if it went out after the call,
  // 0.
  match.world.In(match.server, [&] {
    counter->count = 7;
    counter->RpcReadCount();
    counter->count = 8;
  });
  match.world.Run(0.2);
  Counter* copy = NetworkWorld::CopyOf(match.first, counter->netId());
  EXPECT_THAT(copy->countsSeenByCalls, ElementsAre(7));
  EXPECT_EQ(copy->count.get(), 8);
}

TEST(RemoteCalls,
     a_join_message_has_a_one_byte_body_and_reaches_a_handler_that_needs_authentication) {
  JoinMessage join{.side = 1};
  EXPECT_EQ(EncodeMessage(join).size(), 3u);  // type (2) + side (1)

  NetworkWorld world;
  Node& server = world.StartServer();
  std::vector<std::string> joins;
  server.manager->RegisterServerHandler<JoinMessage>(
      [&](NetworkConnection& connection, JoinMessage& message) {
        joins.push_back(std::to_string(connection.connectionId()) + " wants " +
                        std::to_string(message.side));
      });
  Node& client = world.JoinClient("client1");
  // JoinClient has already waited for the connection, so the message is sent by an authenticated
  // client and the handler may receive it.
  world.In(client, [&] { client.client().Send(join); });
  world.Run(0.2);
  EXPECT_THAT(joins, ElementsAre("1 wants 1"));
}

TEST(RemoteCalls, the_authenticator_rejects_with_a_reason_and_the_client_never_connects) {
  NetworkWorld world;
  Node& server = world.StartServer();
  // Set before a client starts, so both of them are judged by it.
  server.manager->SetAuthenticator([](NetworkConnection&, const std::string& credential) {
    return credential == "ticket-1" ? AuthDecision::Accept()
                                    : AuthDecision::Reject("unknown ticket");
  });
  LogCapture log;
  Node& stranger = world.StartClient("stranger", "ticket-9");
  Node& player = world.StartClient("player", "ticket-1");
  world.Run(0.5);
  EXPECT_FALSE(stranger.client().isConnected());
  EXPECT_FALSE(stranger.client().active());
  EXPECT_TRUE(log.Contains("the server refused this client: unknown ticket"));
  // The refused client gets a disconnect without ever having had a connect, so a game must not
  // assume that the two come in pairs.
  EXPECT_THAT(stranger.manager->moments, ElementsAre("client disconnect"));
  EXPECT_TRUE(player.client().isConnected());
  // The stranger started first and used up connection id 1. The server reports neither a connect
  // nor a disconnect for it.
  EXPECT_THAT(server.manager->moments, ElementsAre("server connect 2"));
}

TEST(RemoteCalls, a_connection_that_never_presents_a_credential_is_closed) {
  NetworkWorld world;
  Node& server = world.StartServer();
  server.server().authenticationTimeout = 1;
  // A bare transport opens the link but has no NetworkClient behind it to send a credential.
  MemoryTransport raw(world.network());
  raw.set_port(NetworkWorld::kPort);
  ASSERT_TRUE(raw.StartClient("memory").ok());
  std::vector<TransportEvent> events;
  // 120 frames at 60 a second are two seconds, twice the timeout set above.
  for (int frame = 0; frame < 120; ++frame) {
    world.Frame();
    raw.Poll(events);
  }
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().kind, TransportEvent::Kind::Disconnected);
}

TEST(RemoteCalls, a_server_and_its_player_s_client_in_one_process_run_commands_calls_and_hooks) {
  NetworkWorld world;
  Node& server = world.StartServer();
  Node& client = world.JoinClient("client1");
  // Being spawned as the player, not merely owned, is what makes isLocalPlayer true on the
  // client's copy.
  Counter* counter = world.SpawnCounter(world.ServerConnection(1), /*as_player=*/true);
  world.Run(0.1);
  Counter* copy = NetworkWorld::CopyOf(client, counter->netId());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(counter->isServer());
  EXPECT_FALSE(counter->isClient());
  EXPECT_TRUE(copy->isClient());
  EXPECT_FALSE(copy->isServer());
  EXPECT_TRUE(copy->isLocalPlayer());
  world.In(client, [&] { copy->CmdAdd(2); });
  world.In(server, [&] { counter->RpcAnnounce(1, "server"); });
  world.Run(0.1);
  EXPECT_THAT(counter->added, ElementsAre(2));
  EXPECT_THAT(copy->announced, ElementsAre("1 server"));
  EXPECT_THAT(copy->hooks, ElementsAre("count 0->2 label="));
  // Hooks are a client's: the server only marks the change for the next update.
  EXPECT_THAT(counter->hooks, IsEmpty());
}

}  // namespace
}  // namespace zelvaro::testing
