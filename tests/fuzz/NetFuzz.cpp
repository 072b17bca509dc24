// Feeds arbitrary packets to the server's and the client's message dispatch, and arbitrary bytes
// to every reader function. Input: records of [side][length][packet bytes]; an even side byte
// goes to the server (from a client that owns a spawned object), an odd one to the client (as
// if from its server).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "net/MemoryNetwork.h"
#include "net/MemoryTransport.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkManager.h"
#include "net/NetworkTransform.h"
#include "net/RemoteFunction.h"
#include "net/SyncVar.h"

namespace zelvaro {
namespace {

// Gives the dispatch something to act on: synchronised values with and without a change hook, a
// command for the owner only, a command open to others, and a call from server to client.
class Target : public NetworkBehaviour {
 public:
  SyncVar<std::string> label{this, ""};
  SyncVar<std::int32_t> count{this, 0, &Target::OnCount};
  SyncVar<GameObject*> other{this};
  Command<std::int32_t, float> CmdMove{this, "CmdMove", &Target::Move};
  Command<std::string> CmdSay{this, "CmdSay", &Target::Say, Ownership::NotRequired};
  ClientRpc<Vector2, double> RpcSnap{this, "RpcSnap", &Target::Snap};

 private:
  // Reads one synchronised value while another is changing.
  void OnCount(std::int32_t, std::int32_t) { (void)label.get().size(); }
  // The remainder keeps each change between -6 and 6: 20 steps add 6, and -20 take 6 away.
  void Move(std::int32_t steps, float) { count = count + steps % 7; }
  void Say(std::string text) { label = text; }
  void Snap(Vector2, double) {}
};

// Both managers register this same builder, so server and client objects have the same components
// in the same order.
GameObject* BuildTarget() {
  GameObject* object = GameObject::Create("Target");
  object->AddComponent<NetworkIdentity>();
  object->AddComponent<Target>();
  object->AddComponent<NetworkTransform>();
  return object;
}

struct World {
  // Declared first, so they outlive the Apps whose objects refer to them.
  NetworkConnection sender{nullptr, 7};
  NetworkConnection from_server{nullptr, 1};
  // Nothing here advances it, so the network's clock stands at 0 for the whole run.
  double now = 0;
  // Must come before the managers, whose transports refer to it. The clock captures this, so a
  // World must not be moved.
  MemoryNetwork network{[this] { return now; }};
  std::unique_ptr<App> server_app = MakeApp("server");
  std::unique_ptr<App> client_app = MakeApp("client");
  NetworkManager* server = AddManager(*server_app);
  NetworkManager* client = AddManager(*client_app);

  World() {
    Logger::SetMinimumLevel(LogLevel::Error);
    Logger::SetConsoleEnabled(false);
    server->transport().set_port(0);
    (void)server->StartServer();
    // Both connections are marked authenticated directly, without a login exchange.
    sender.isAuthenticated = from_server.isAuthenticated = true;
    // One object belongs to the sender and the next has no owner, so packets can address a command
    // to either kind.
    server->server().Spawn(server->Instantiate(*server->FindTemplate("Target")), &sender);
    server->server().Spawn(server->Instantiate(*server->FindTemplate("Target")));
  }

  static std::unique_ptr<App> MakeApp(const std::string& name) {
    AppSettings settings;
    settings.name = name;
    return std::make_unique<App>(settings);
  }

  NetworkManager* AddManager(App& app) {
    App::Scope scope(app);
    auto* manager = GameObject::Create("NetworkManager")->AddComponent<NetworkManager>();
    manager->SetTransport(std::make_unique<MemoryTransport>(network));
    manager->RegisterTemplate("Target", BuildTarget);
    return manager;
  }
};

// Runs the read functions in turn until the input ends or a read fails. A round starts with at
// least one byte left, which the first read consumes or fails on, so the loop ends for any input.
void ReadEverything(std::span<const std::uint8_t> bytes) {
  Reader reader(bytes);
  std::uint64_t wide = 0;
  std::int32_t narrow = 0;
  std::string text;
  float single = 0;
  double twice = 0;
  bool flag = false;
  while (!reader.failed() && !reader.AtEnd()) {
    reader.ReadVarUint(wide);
    reader.ReadVarInt(narrow);
    reader.ReadString(text);
    reader.ReadFloat(single);
    reader.ReadDouble(twice);
    reader.ReadBool(flag);
  }
}

}  // namespace
}  // namespace zelvaro

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelvaro;
  // Built on the first call and kept for later ones, so changes to the server's objects carry over
  // from one input to the next.
  static World world;
  const std::span<const std::uint8_t> input(data, size);
  ReadEverything(input);
  std::size_t offset = 0;
  // A record needs its two header bytes, so a single byte left at the end is ignored. The
  // condition also keeps the subtraction below from wrapping around.
  while (offset + 2 <= input.size()) {
    const bool to_server = input[offset] % 2 == 0;
    // A length beyond the input is cut to what is left: with a length byte of 200 and 5 bytes
    // remaining, the packet has 5. A length of 0 sends an empty packet.
    const std::size_t length = std::min<std::size_t>(input[offset + 1], input.size() - offset - 2);
    const auto packet = input.subspan(offset + 2, length);
    offset += 2 + length;
    if (to_server) {
      // The handlers work on the current App's objects, so the scope must match the side being
      // addressed.
      App::Scope scope(*world.server_app);
      (void)world.server->server().handlers().Dispatch(world.sender, packet);
    } else {
      App::Scope scope(*world.client_app);
      (void)world.client->client().handlers().Dispatch(world.from_server, packet);
    }
  }
  App::Scope scope(*world.client_app);
  // The client side is stopped after each input, and a frame of zero length then lets its App
  // process the stop without time passing.
  world.client->client().Stop();
  world.client_app->Step(0);
  return 0;
}
