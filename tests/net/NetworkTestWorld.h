#pragma once

// A server and any number of clients, each its own App, over one in-memory network on one
// manual clock.

#include <memory>
#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "net/MemoryNetwork.h"
#include "net/MemoryTransport.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkManager.h"
#include "net/NetworkTransform.h"
#include "net/RemoteFunction.h"
#include "net/SyncVar.h"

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
  ClientRpc<std::int32_t, std::string> RpcAnnounce{this, "RpcAnnounce", &Counter::Announce};
  TargetRpc<std::string> TargetWhisper{this, "TargetWhisper", &Counter::Whisper};

  std::vector<std::string> hooks;      // on clients, in the order they ran
  std::vector<std::int32_t> added;     // on the server, every CmdAdd argument in arrival order
  std::vector<std::string> shouts;     // on the server: "<connection id>:<text>"
  std::vector<std::string> announced;  // on clients
  std::vector<std::string> whispers;   // on clients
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
  void Announce(std::int32_t number, std::string text) {
    announced.push_back(std::to_string(number) + " " + text);
  }
  void Whisper(std::string text) { whispers.push_back(text); }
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

struct Node {
  std::unique_ptr<App> app;
  TestManager* manager = nullptr;

  NetworkServer& server() { return manager->server(); }
  NetworkClient& client() { return manager->client(); }
};

class NetworkWorld {
 public:
  static constexpr std::uint16_t kPort = 7777;
  static constexpr double kFrame = 1.0 / 60;

  explicit NetworkWorld(LinkConditions conditions = {}, std::uint32_t seed = 1)
      : network_([this] { return now_; }, seed) {
    network_.conditions = conditions;
  }

  Node& StartServer(std::size_t max_connections = 8) {
    Node& node = MakeNode("server");
    node.manager->maxConnections = max_connections;
    EXPECT_TRUE(node.manager->StartServer().ok());
    server_ = &node;
    return node;
  }

  Node& StartHost() {
    Node& node = MakeNode("host");
    EXPECT_TRUE(node.manager->StartHost().ok());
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

  void Run(double seconds, double frame = kFrame) {
    for (double end = now_ + seconds - 1e-9; now_ < end;) Frame(frame);
  }

  void Frame(double frame = kFrame) {
    now_ += frame;
    for (auto& node : nodes_) {
      if (node->app) node->app->Step(static_cast<float>(frame));
    }
  }

  // Runs code in the node's App, as game code would run inside its frame.
  template <typename Call>
  auto In(Node& node, Call call) {
    App::Scope scope(*node.app);
    return call();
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
    std::size_t seen = 0;
    for (NetworkConnection* connection : server_->server().connections()) {
      if (!connection->isLocal() && ++seen == number) return connection;
    }
    return nullptr;
  }

  MemoryNetwork& network() { return network_; }
  double now() const { return now_; }

 private:
  Node& MakeNode(const std::string& name) {
    auto node = std::make_unique<Node>();
    AppSettings settings;
    settings.name = name;
    node->app = std::make_unique<App>(settings);
    App::Scope scope(*node->app);
    GameObject* holder = GameObject::Create("NetworkManager");
    node->manager = holder->AddComponent<TestManager>();
    node->manager->SetTransport(std::make_unique<MemoryTransport>(network_));
    node->manager->transport().set_port(kPort);
    nodes_.push_back(std::move(node));
    return *nodes_.back();
  }

  double now_ = 0;
  MemoryNetwork network_;
  std::vector<std::unique_ptr<Node>> nodes_;
  Node* server_ = nullptr;
};

}  // namespace zelvaro::testing
