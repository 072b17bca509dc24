/*
 * Checks that state set on the server's objects reaches the clients' copies, and when it does.
 * Tests change a Counter or its transform directly, run the shared clock and compare the copy
 * found by net id. One group follows the life of an object through spawn, late join, destroy and
 * disconnect; another looks at the content of updates, the order of hooks and the number of frames
 * in which the server sends. Server pointers must not be used after their object is destroyed, so
 * ids are copied first.
 */
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/base/Log.h"
#include "net/ObjectState.h"
#include "tests/net/NetworkTestWorld.h"

namespace zelvaro::testing {
namespace {

using ::testing::ElementsAre;

TEST(Replication,
     a_spawn_reaches_every_client_with_its_owner_and_a_late_joiner_gets_the_full_state) {
  NetworkWorld world;
  world.StartServer();
  Node& first = world.JoinClient("client1");
  Counter* counter = world.SpawnCounter(world.ServerConnection(1), /*as_player=*/true);
  // Set after the spawn but before the clock moves, so the first client already has both values
  // when its copy is examined.
  counter->label = "home";
  counter->count = 3;
  world.Run(0.2);

  Counter* first_copy = NetworkWorld::CopyOf(first, counter->netId());
  ASSERT_NE(first_copy, nullptr);
  EXPECT_TRUE(first_copy->isOwned());
  EXPECT_TRUE(first_copy->isLocalPlayer());
  EXPECT_EQ(first_copy->startedAsLocalPlayer, 1);
  EXPECT_EQ(first_copy->count.get(), 3);

  // Changed right before the second client joins. The newcomer must get 4 and 2.5, not the values
  // sent earlier.
  counter->count = 4;
  counter->speed = 2.5f;
  Node& late = world.JoinClient("client2");
  Counter* late_copy = NetworkWorld::CopyOf(late, counter->netId());
  ASSERT_NE(late_copy, nullptr);
  EXPECT_FALSE(late_copy->isOwned());
  EXPECT_FALSE(late_copy->isLocalPlayer());
  EXPECT_EQ(late_copy->label.get(), "home");
  EXPECT_EQ(late_copy->count.get(), 4);
  EXPECT_EQ(late_copy->speed.get(), 2.5f);
  // The full state arrives as one step from the defaults, so the hook reports 0->4 and never sees
  // 3. The label is already in place when the count's hook reads it, and speed has no hook.
  EXPECT_THAT(late_copy->hooks, ElementsAre("label=home", "count 0->4 label=home"));
}

TEST(Replication, an_update_carries_only_the_changed_rows) {
  NetworkWorld world;
  Node& server = world.StartServer();
  Counter* counter = world.SpawnCounter();
  counter->count = 9;
  Writer writer;
  // Only the count was touched. The transform's bit stays clear in the behaviour mask, and the
  // label, speed and partner rows stay clear in the row mask. Zigzag doubles a value that is not
  // negative, so 9 is written as 18.
  ASSERT_TRUE(WriteObjectState(*counter->identity(), writer, StateRows::Changed));
  // behaviour mask (Counter is behaviour 0), row mask (count is row 1), the zigzag value 9.
  EXPECT_EQ(std::vector<std::uint8_t>(writer.bytes().begin(), writer.bytes().end()),
            (std::vector<std::uint8_t>{0x01, 0x02, 18}));
  world.Run(0.05);
  Writer after_send;
  // The update has cleared the change marks even though no client is connected; otherwise a change
  // would be written again in each later update.
  EXPECT_FALSE(WriteObjectState(*counter->identity(), after_send, StateRows::Changed));
  (void)server;
}

// Runs 60 frames, `change(frame)` on the server before each; the frames in which the server sent
// anything to the connection.
int FramesWithOutput(NetworkWorld& world, Node& server, NetworkConnection& link,
                     const std::function<void(int frame)>& change) {
  // Counts frames, not packets: several datagrams sent in one frame add one.
  int frames = 0;
  // Starting at 1 makes the first count differ from its initial 0, and the last change leaves 60
  // for the caller to check.
  for (int frame = 1; frame <= 60; ++frame) {
    world.In(server, [&] { change(frame); });
    const auto sent = link.stats().totalPacketsOut();
    world.Frame();
    if (link.stats().totalPacketsOut() > sent) ++frames;
  }
  return frames;
}

// Snapshots go out at 30 a second, frames at 60: state changed every frame waits for the next
// frame with snapshots, so the two share a datagram, and none of it is lost on the way.
TEST(Replication, changed_state_leaves_with_the_next_snapshots_and_waits_at_most_one_frame) {
  NetworkWorld world;
  Node& server = world.StartServer();
  Node& client = world.JoinClient("client1");
  Counter* counter = world.SpawnCounter();
  world.Run(0.2);
  NetworkConnection* link = world.ServerConnection(1);
  const int frames_with_output = FramesWithOutput(world, server, *link, [&](int frame) {
    counter->transform().SetPosition({0.1f * frame, 0, 0});
    counter->count = frame;
  });
  // 60 frames are one second and hold 30 snapshot frames; the bound leaves room for one more.
  // Updates sent in the frames between would bring the number close to 60.
  EXPECT_LE(frames_with_output, 31);
  world.Run(0.1);
  EXPECT_EQ(NetworkWorld::CopyOf(client, counter->netId())->count.get(), 60);

  // At rest no snapshots are due; a change still leaves within a thirtieth of a second.
  world.Run(2);
  world.In(server, [&] { counter->count = 99; });
  const auto sent = link->stats().totalPacketsOut();
  // A thirtieth of a second is two frames. The tiny addition keeps rounding from cutting off the
  // second one.
  world.Run(1.0 / 30 + 1e-6);
  EXPECT_GT(link->stats().totalPacketsOut(), sent);
}

// Sampling slots are one grid of network time: bodies spawned a frame apart still go out in
// the same frames, not in alternate ones (which would double the datagrams).
TEST(Replication, bodies_spawned_in_different_frames_share_their_snapshot_frames) {
  NetworkWorld world;
  Node& server = world.StartServer();
  world.JoinClient("client1");
  Counter* first = world.SpawnCounter();
  world.Frame();
  Counter* second = world.SpawnCounter();
  world.Run(0.2);
  NetworkConnection* link = world.ServerConnection(1);
  const int frames_with_output = FramesWithOutput(world, server, *link, [&](int frame) {
    first->transform().SetPosition({0.1f * frame, 0, 0});
    second->transform().SetPosition({0, 0.1f * frame, 0});
  });
  // If each body were sampled from its own spawn time, these two would take alternate frames and
  // the count would approach 60. The lower bound catches snapshots that leave less often than 30
  // times a second.
  EXPECT_LE(frames_with_output, 31);
  EXPECT_GE(frames_with_output, 29);
}

TEST(Replication, a_client_applies_a_whole_update_before_hooks_run_in_declaration_order) {
  NetworkWorld world;
  world.StartServer();
  Node& client = world.JoinClient("client1");
  Counter* counter = world.SpawnCounter();
  world.Run(0.2);
  Counter* copy = NetworkWorld::CopyOf(client, counter->netId());
  ASSERT_NE(copy, nullptr);
  // Drops whatever the spawn recorded, so the list below holds only the two updates.
  copy->hooks.clear();

  counter->count = 1;  // changed first, but declared after the label
  counter->label = "emote";
  world.Run(0.1);
  counter->count = 2;
  world.Run(0.1);
  // Both first changes travel in one update. The count's hook already reads "emote", which shows
  // that values are applied before a hook runs, and the label's hook comes first although the
  // count was assigned first.
  EXPECT_THAT(copy->hooks,
              ElementsAre("label=emote", "count 0->1 label=emote", "count 1->2 label=emote"));
}

TEST(Replication, an_object_reference_resolves_on_each_side_and_reads_null_once_destroyed) {
  NetworkWorld world;
  Node& server = world.StartServer();
  Node& client = world.JoinClient("client1");
  Counter* holder = world.SpawnCounter();
  Counter* target = world.SpawnCounter();
  holder->partner = &target->gameObject();
  world.Run(0.2);
  Counter* holder_copy = NetworkWorld::CopyOf(client, holder->netId());
  Counter* target_copy = NetworkWorld::CopyOf(client, target->netId());
  ASSERT_NE(holder_copy, nullptr);
  // The client must see its own copy of the target. The server's pointer means nothing there, even
  // though both share this process.
  EXPECT_EQ(holder_copy->partner.get(), &target_copy->gameObject());

  world.In(server, [&] { server.server().Destroy(&target->gameObject()); });
  world.Run(0.2);
  // Nobody assigned partner again: the reference itself has to notice that its object is gone.
  EXPECT_EQ(holder->partner.get(), nullptr);
  EXPECT_EQ(holder_copy->partner.get(), nullptr);
}

TEST(Replication, a_destroy_reaches_every_client) {
  NetworkWorld world;
  Node& server = world.StartServer();
  Node& first = world.JoinClient("client1");
  Node& second = world.JoinClient("client2");
  Counter* counter = world.SpawnCounter();
  world.Run(0.2);
  // Copied now because counter must not be read after the destroy, while the id is still needed
  // for the lookups.
  const NetId id = counter->netId();
  ASSERT_NE(NetworkWorld::CopyOf(first, id), nullptr);
  ASSERT_NE(NetworkWorld::CopyOf(second, id), nullptr);

  world.In(server, [&] { server.server().Destroy(&counter->gameObject()); });
  world.Run(0.2);
  EXPECT_EQ(NetworkWorld::CopyOf(first, id), nullptr);
  EXPECT_EQ(NetworkWorld::CopyOf(second, id), nullptr);
  EXPECT_EQ(server.server().FindSpawned(id), nullptr);
}

TEST(Replication, a_third_connection_joins_with_the_full_state_and_leaves_the_others_alone) {
  NetworkWorld world;
  world.StartServer();
  Node& first = world.JoinClient("client1");
  Node& second = world.JoinClient("client2");
  Counter* counter = world.SpawnCounter(world.ServerConnection(1));
  counter->count = 7;
  world.Run(0.2);

  Node& third = world.JoinClient("client3");
  ASSERT_NE(NetworkWorld::CopyOf(third, counter->netId()), nullptr);
  EXPECT_EQ(NetworkWorld::CopyOf(third, counter->netId())->count.get(), 7);
  // The third client owns nothing, so its departure must leave the Counter in place on the others.
  world.In(third, [&] { third.manager->StopClient(); });
  world.Run(0.2);
  EXPECT_TRUE(first.client().isConnected());
  EXPECT_TRUE(second.client().isConnected());
  EXPECT_NE(NetworkWorld::CopyOf(first, counter->netId()), nullptr);
}

TEST(Replication, a_disconnect_frees_the_clients_objects_and_its_slot) {
  NetworkWorld world;
  Node& server = world.StartServer(/*max_connections=*/2);
  Node& first = world.JoinClient("client1");
  Node& second = world.JoinClient("client2");
  Counter* avatar = world.SpawnCounter(world.ServerConnection(2), /*as_player=*/true);
  world.Run(0.2);
  const NetId id = avatar->netId();
  ASSERT_NE(NetworkWorld::CopyOf(first, id), nullptr);
  EXPECT_EQ(server.server().numPlayers(), 1u);

  // StartClient and not JoinClient, since JoinClient expects the connection to succeed. Both slots
  // are taken at this point.
  Node& refused = world.StartClient("client3");
  world.Run(0.3);
  EXPECT_FALSE(refused.client().isConnected());

  world.In(second, [&] { second.manager->StopClient(); });
  world.Run(0.3);
  // The avatar belonged to connection 2, so it goes with that connection on the server and then on
  // the remaining client.
  EXPECT_EQ(server.server().FindSpawned(id), nullptr);
  EXPECT_EQ(NetworkWorld::CopyOf(first, id), nullptr);
  EXPECT_EQ(server.server().numPlayers(), 0u);
  EXPECT_EQ(server.manager->moments.back(), "server disconnect 2");

  Node& replacement = world.JoinClient("client4");
  EXPECT_TRUE(replacement.client().isConnected());
}

}  // namespace
}  // namespace zelvaro::testing
