#pragma once

// A server and any number of clients, each its own App, over one in-memory network on one
// manual clock (AppWorld.h).

#include <memory>
#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "net/MemoryTransport.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkManager.h"
#include "net/NetworkTransform.h"
#include "net/RemoteFunction.h"
#include "net/SyncVar.h"
#include "tests/support/AppWorld.h"

namespace zelvaro::testing {

// A networked object with a name and a counter whose hook reads the name.
class Counter : public NetworkBehaviour {
 public:
  SyncVar<std::string> label{this, "", &Counter::OnLabelChanged};
  SyncVar<std::int32_t> count{this, 0, &Counter::OnCountChanged};
  SyncVar<float> speed{this, 1.5f};
  SyncVar<GameObject*> partner{this};

  Command<std::int32_t> CmdAdd{this, "CmdAdd", &Counter::Add};
  Command<std::string> CmdShout{this, "CmdShout", &Counter::Shout, Ownership::NotRequired};
  // Sent every frame where only the newest counts, as a move input is.
  Command<std::int32_t> CmdNudge{this, "CmdNudge", &Counter::Nudge, Ownership::NotRequired,
                                 Channel::Unreliable};
  ClientRpc<std::int32_t, std::string> RpcAnnounce{this, "RpcAnnounce", &Counter::Announce};
  TargetRpc<std::string> TargetWhisper{this, "TargetWhisper", &Counter::Whisper};
  ClientRpc<> RpcReadCount{this, "RpcReadCount", &Counter::ReadCount};

  std::vector<std::string> hooks;      // on clients, in the order they ran
  std::vector<std::int32_t> added;     // on the server, every CmdAdd argument in arrival order
  std::vector<std::string> shouts;     // on the server: "<connection id>:<text>"
  int nudges = 0;                      // on the server
  std::vector<std::string> announced;  // on clients
  std::vector<std::string> whispers;   // on clients
  std::vector<std::int32_t> countsSeenByCalls;  // on clients, what RpcReadCount read
  int startedAsLocalPlayer = 0;

  void OnStartLocalPlayer() override { ++startedAsLocalPlayer; }

 private:
  void OnLabelChanged(const std::string&, const std::string& now) {
    hooks.push_back("label=" + now);
  }
  void OnCountChanged(std::int32_t old_value, std::int32_t now) {
    hooks.push_back("count " + std::to_string(old_value) + "->" + std::to_string(now) +
                    " label=" + label.get());
  }
  void Add(std::int32_t amount) {
    added.push_back(amount);
    count = count + amount;
  }
  void Shout(std::string text) {
    shouts.push_back(std::to_string(commandSender()->connectionId()) + ":" + text);
  }
  void Nudge(std::int32_t) { ++nudges; }
  void Announce(std::int32_t number, std::string text) {
    announced.push_back(std::to_string(number) + " " + text);
  }
  void Whisper(std::string text) { whispers.push_back(text); }
  void ReadCount() { countsSeenByCalls.push_back(count.get()); }
};

inline GameObject* BuildCounter() {
  GameObject* object = GameObject::Create("Counter");
  object->AddComponent<NetworkIdentity>();
  object->AddComponent<Counter>();
  object->AddComponent<NetworkTransform>();
  return object;
}

// The game's join message: one byte, the side the client asks for.
struct JoinMessage {
  static constexpr std::uint16_t kType = MessageType::FirstGameMessage;
  std::uint8_t side = 0;

  template <typename Stream>
  bool Serialize(Stream& stream) {
    return stream.U8(side);
  }
};

class TestManager : public NetworkManager {
 public:
  const NetworkTemplate* counter = nullptr;
  std::vector<std::string> moments;

  void Awake() override {
    NetworkManager::Awake();
    counter = &RegisterTemplate("Counter", BuildCounter);
  }
  void OnServerConnect(NetworkConnection& connection) override {
    moments.push_back("server connect " + std::to_string(connection.connectionId()));
  }
  void OnServerDisconnect(NetworkConnection& connection) override {
    moments.push_back("server disconnect " + std::to_string(connection.connectionId()));
    NetworkManager::OnServerDisconnect(connection);
  }
  void OnClientConnect() override {
    moments.push_back("client connect");
    NetworkManager::OnClientConnect();
  }
  void OnClientDisconnect() override { moments.push_back("client disconnect"); }
};

struct Node : AppNode {
  TestManager* manager = nullptr;

  NetworkServer& server() { return manager->server(); }
  NetworkClient& client() { return manager->client(); }
};

class NetworkWorld : public AppWorld<Node> {
 public:
  static constexpr std::uint16_t kPort = 7777;

  using AppWorld::AppWorld;

  Node& StartServer(std::size_t max_connections = 8) {
    Node& node = MakeNode("server");
    node.manager->maxConnections = max_connections;
    EXPECT_TRUE(node.manager->StartServer().ok());
    server_ = &node;
    return node;
  }

  Node& StartClient(const std::string& name, const std::string& credential = "") {
    Node& node = MakeNode(name);
    node.manager->SetCredential(credential);
    EXPECT_TRUE(node.manager->StartClient().ok());
    return node;
  }

  // A client that is connected and has received the spawned objects.
  Node& JoinClient(const std::string& name) {
    Node& node = StartClient(name);
    Run(0.5);
    EXPECT_TRUE(node.client().isConnected()) << name;
    return node;
  }

  template <typename Call>
  auto In(Node& node, Call call) {
    return node.In(call);
  }

  // Spawns a Counter on the server, owned by the connection (or by nobody).
  Counter* SpawnCounter(NetworkConnection* owner = nullptr, bool as_player = false) {
    return In(*server_, [&] {
      GameObject* object = server_->manager->Instantiate(*server_->manager->counter);
      if (as_player && owner != nullptr) {
        server_->server().AddPlayerForConnection(*owner, object);
      } else {
        server_->server().Spawn(object, owner);
      }
      return object->GetComponent<Counter>();
    });
  }

  static Counter* CopyOf(Node& node, NetId id) {
    NetworkIdentity* identity = node.client().FindSpawned(id);
    return identity != nullptr ? identity->GetComponent<Counter>() : nullptr;
  }

  // The server's connection of the n-th client to connect (1-based), in connection order.
  NetworkConnection* ServerConnection(std::size_t number) {
    const std::vector<NetworkConnection*> all = server_->server().connections();
    return number >= 1 && number <= all.size() ? all[number - 1] : nullptr;
  }

 private:
  Node& MakeNode(const std::string& name) {
    AppSettings settings;
    settings.name = name;
    Node& node = AddNode(settings);
    node.In([&] {
      GameObject* holder = GameObject::Create("NetworkManager");
      node.manager = holder->AddComponent<TestManager>();
      node.manager->SetTransport(std::make_unique<MemoryTransport>(network()));
      node.manager->transport().set_port(kPort);
    });
    return node;
  }

  Node* server_ = nullptr;
};

}  // namespace zelvaro::testing
