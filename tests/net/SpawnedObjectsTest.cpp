/*
 * Spawns a networked probe as a client's player object and checks the state it can see at each
 * start and stop callback. The probe writes one line of text per callback, covering its roles,
 * whether it is listed, its connection and its synced value, so a wrong order of steps shows up as
 * a wrong line. One test follows the server's object through Destroy, the other the client's copy
 * until the client stops.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/net/NetworkTestWorld.h"

namespace zelvaro::testing {
namespace {

using ::testing::ElementsAre;

// Writes down what its identity says at each networked moment.
class MomentProbe : public NetworkBehaviour {
 public:
  SyncVar<std::int32_t> value{this, 0};
  std::vector<std::string> seen;

  void OnStartServer() override { Note("start server"); }
  void OnStopServer() override { Note("stop server"); }
  void OnStartClient() override { Note("start client"); }
  void OnStopClient() override { Note("stop client"); }
  void OnStartLocalPlayer() override { Note("start local player"); }

 private:
  void Note(const std::string& moment) {
    const NetworkIdentity* self = identity();
    // The lookup goes by netId into the table of whichever side is running, and comparing the
    // result with self shows whether that table still points at this very object.
    const NetworkIdentity* listed = nullptr;
    if (self->server() != nullptr) listed = self->server()->FindSpawned(netId());
    if (self->client() != nullptr) listed = self->client()->FindSpawned(netId());
    seen.push_back(moment + ": server=" + std::to_string(isServer()) + " client=" +
                   std::to_string(isClient()) + " listed=" + std::to_string(listed == self) +
                   " owner=" + std::to_string(connectionToClient() != nullptr) +
                   " value=" + std::to_string(value.get()));
  }
};

GameObject* BuildProbe() {
  GameObject* object = GameObject::Create("Probe");
  object->AddComponent<NetworkIdentity>();
  object->AddComponent<MomentProbe>();
  return object;
}

struct ProbeMatch {
  NetworkWorld world;
  // Members initialise in declaration order: the world first, then the server, then the client
  // that joins it, and only then can the server's connection 1 be fetched.
  Node& server = world.StartServer();
  Node& client = world.JoinClient("client1");
  NetworkConnection* owner = world.ServerConnection(1);

  ProbeMatch() {
    for (Node* node : {&server, &client}) node->manager->RegisterTemplate("Probe", BuildProbe);
  }

  // Spawns a probe holding the value as the client's player object.
  MomentProbe* SpawnPlayerProbe(std::int32_t value) {
    return world.In(server, [&] {
      GameObject* object = server.manager->Instantiate(*server.manager->FindTemplate("Probe"));
      auto* probe = object->GetComponent<MomentProbe>();
      // Set before AddPlayerForConnection, because the start callback runs inside that call and
      // records the value.
      probe->value = value;
      server.server().AddPlayerForConnection(*owner, object);
      return probe;
    });
  }
};

TEST(SpawnedObjects, the_server_starts_an_object_once_listed_and_stops_it_once_unlisted) {
  ProbeMatch match;
  MomentProbe* probe = match.SpawnPlayerProbe(5);
  const NetId id = probe->netId();
  EXPECT_TRUE(match.owner->ownedObjects.contains(id));
  EXPECT_EQ(match.owner->playerObject, &probe->gameObject());

  // The object leaves the table before its stop callback but loses its connection after it, hence
  // listed=0 with owner=1. Afterwards the netId is still readable.
  match.world.In(match.server, [&] { match.server.server().Destroy(&probe->gameObject()); });
  EXPECT_THAT(probe->seen, ElementsAre("start server: server=1 client=0 listed=1 owner=1 value=5",
                                       "stop server: server=1 client=0 listed=0 owner=1 value=5"));
  EXPECT_FALSE(probe->isServer());
  EXPECT_EQ(probe->connectionToClient(), nullptr);
  EXPECT_EQ(probe->netId(), id);
  EXPECT_FALSE(match.owner->ownedObjects.contains(id));
  EXPECT_EQ(match.owner->playerObject, nullptr);
}

TEST(SpawnedObjects, a_copy_starts_with_its_state_in_place_and_stops_once_unlisted) {
  ProbeMatch match;
  const NetId id = match.SpawnPlayerProbe(7)->netId();
  // Gives the spawn time to reach the client, which needs its own registered template to build the
  // copy.
  match.world.Run(0.2);
  auto* copy = match.client.client().FindSpawned(id)->GetComponent<MomentProbe>();
  EXPECT_TRUE(copy->isOwned());

  match.world.In(match.client, [&] { match.client.manager->StopClient(); });
  // The value 7 is already there at the first callback. The copy is owned, yet owner=0, since that
  // field records connectionToClient, which is null on the client.
  EXPECT_THAT(copy->seen,
              ElementsAre("start client: server=0 client=1 listed=1 owner=0 value=7",
                          "start local player: server=0 client=1 listed=1 owner=0 value=7",
                          "stop client: server=0 client=1 listed=0 owner=0 value=7"));
  EXPECT_FALSE(copy->isClient());
  EXPECT_EQ(match.client.client().FindSpawned(id), nullptr);
}

}  // namespace
}  // namespace zelvaro::testing
