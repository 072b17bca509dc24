// Prints the downstream bandwidth one client needs while the server moves three bodies (two
// avatars and a ball) at 50 Hz physics with the default replication settings, next to the floor
// that packet headers alone set at the snapshot rate; then how 100-second matches fare on a slow
// lossy link (300 ms ± 50 ms each way at 0, 5, 10 and 20 % loss each way, in memory and over
// real ENet through a relay): the share of matches without a dropped connection, the
// longest gap between packets a phone sees, the time the server takes to notice a phone that is
// gone, and the wire bytes per second; then times the snapshot encoder and the client's state
// decoder.

#include <benchmark/benchmark.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "net/EnetTransport.h"
#include "net/MemoryNetwork.h"
#include "net/MemoryTransport.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkManager.h"
#include "net/NetworkTransform.h"
#include "net/ObjectState.h"
#include "net/RemoteFunction.h"
#include "net/SnapshotSender.h"
#include "net/SyncVar.h"
#include "tests/support/LossyUdpRelay.h"

namespace zelvaro {
namespace {

constexpr double kIpUdpHeader = 28;
// One datagram carrying one unreliable command: ENet's protocol header without the sent time
// (2 bytes) and the send-unreliable command (8 bytes).
constexpr double kEnetHeader = 2 + 8;

// Moves its object along a path in FixedUpdate on the server: avatars run to and fro and jump,
// the ball flies in circles and spins.
class Mover : public NetworkBehaviour {
 public:
  int kind = 0;
  Vector2 velocity;

  void FixedUpdate() override {
    if (!isServer()) return;
    time_ += 0.02;
    Vector2 next;
    if (kind == 0) {
      next = {static_cast<float>(3 * std::cos(time_)), static_cast<float>(1 + 3 * std::sin(time_))};
      transform().SetRotation(static_cast<float>(std::fmod(time_ * 200, 360.0)));
    } else {
      const float side = kind == 1 ? 1.0f : -1.0f;
      next = {side * static_cast<float>(6 * std::sin(time_ * 0.7)),
              static_cast<float>(-2 + std::fabs(1.5 * std::sin(time_ * 2)))};
    }
    velocity = (next - transform().position().xy()) / 0.02f;
    transform().SetPosition(next);
  }

 private:
  double time_ = 0;
};

GameObject* BuildBody() {
  GameObject* object = GameObject::Create("Body");
  object->AddComponent<NetworkIdentity>();
  auto* mover = object->AddComponent<Mover>();
  auto* sync = object->AddComponent<NetworkTransform>();
  sync->readVelocity = [mover] { return mover->velocity; };
  return object;
}

// A match's own traffic besides the bodies: the clock the server counts down once a second, and
// a move input each phone sends every frame.
class Pitch : public NetworkBehaviour {
 public:
  SyncVar<std::int32_t> clock{this, 100};
  Command<float> CmdMove{this, "CmdMove", &Pitch::Move, Ownership::NotRequired,
                         Channel::Unreliable};

  void Update() override {
    if (!isServer()) return;
    elapsed_ += 1.0 / 60;
    clock = 100 - static_cast<std::int32_t>(elapsed_);
  }

 private:
  void Move(float) {}
  double elapsed_ = 0;
};

GameObject* BuildPitch() {
  GameObject* object = GameObject::Create("Pitch");
  object->AddComponent<NetworkIdentity>();
  object->AddComponent<Pitch>();
  return object;
}

struct Node {
  std::unique_ptr<App> app;
  NetworkManager* manager = nullptr;
};

Node MakeNode(const char* name, std::unique_ptr<Transport> transport) {
  Node node;
  AppSettings settings;
  settings.name = name;
  node.app = std::make_unique<App>(settings);
  App::Scope scope(*node.app);
  node.manager = GameObject::Create("NetworkManager")->AddComponent<NetworkManager>();
  node.manager->SetTransport(std::move(transport));
  node.manager->RegisterTemplate("Body", BuildBody);
  node.manager->RegisterTemplate("Pitch", BuildPitch);
  return node;
}

void SpawnBodies(Node& server) {
  App::Scope scope(*server.app);
  for (int kind = 0; kind < 3; ++kind) {
    GameObject* body = server.manager->Instantiate(*server.manager->FindTemplate("Body"));
    body->GetComponent<Mover>()->kind = kind;
    server.manager->server().Spawn(body);
  }
}

struct Traffic {
  double messageBytes = 0, datagrams = 0, enetPayload = 0, seconds = 0;
};

void Report(const char* title, const Traffic& traffic, double snapshot_rate) {
  const double message_rate = traffic.messageBytes / traffic.seconds;
  const double datagram_rate = traffic.datagrams / traffic.seconds;
  const double wire_rate =
      traffic.enetPayload > 0
          ? (traffic.enetPayload + kIpUdpHeader * traffic.datagrams) / traffic.seconds
          : message_rate + datagram_rate * (kIpUdpHeader + kEnetHeader);
  const double floor = snapshot_rate * (kIpUdpHeader + kEnetHeader);
  std::printf("%s\n", title);
  std::printf("  measured over            %.1f s\n", traffic.seconds);
  std::printf("  message bytes/s          %.0f\n", message_rate);
  std::printf("  datagrams/s              %.1f\n", datagram_rate);
  if (traffic.enetPayload > 0) {
    std::printf("  ENet overhead/datagram   %.1f bytes (measured)\n",
                (traffic.enetPayload - traffic.messageBytes) / traffic.datagrams);
  }
  std::printf("  wire bytes/s (IP+UDP+ENet+messages)  %.0f\n", wire_rate);
  std::printf("  header floor bytes/s     %.0f  (%.0f/s x (%.0f IP/UDP + %.0f ENet))\n", floor,
              snapshot_rate, kIpUdpHeader, kEnetHeader);
  std::printf("  ratio to the floor       %.2f x\n\n", wire_rate / floor);
}

// Real ENet on loopback, real time: the figure a phone would see.
void MeasureOverEnet(double seconds) {
  Node server = MakeNode("server", std::make_unique<EnetTransport>());
  Node client = MakeNode("client", std::make_unique<EnetTransport>());
  server.manager->transport().set_port(0);
  if (!server.manager->StartServer().ok()) return;
  client.manager->networkAddress = "127.0.0.1";
  client.manager->transport().set_port(server.manager->transport().port());
  if (!client.manager->StartClient().ok()) return;
  SpawnBodies(server);
  auto* enet = dynamic_cast<EnetTransport*>(&server.manager->transport());
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  auto run = [&](double duration) {
    const auto end = Clock::now() + std::chrono::duration<double>(duration);
    while (Clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::microseconds(16667));
      const auto now = Clock::now();
      const float delta = std::chrono::duration<float>(now - last).count();
      last = now;
      server.app->Step(delta);
      client.app->Step(delta);
    }
  };
  run(1.5);  // connect, spawn, settle
  NetworkConnection* link = server.manager->server().connections().at(0);
  const double bytes0 = static_cast<double>(link->stats().totalBytesOut());
  const double wire0 = static_cast<double>(enet->sentWireBytes());
  const double datagrams0 = static_cast<double>(enet->sentDatagrams());
  const auto start = Clock::now();
  run(seconds);
  Traffic traffic;
  traffic.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  traffic.messageBytes = static_cast<double>(link->stats().totalBytesOut()) - bytes0;
  traffic.enetPayload = static_cast<double>(enet->sentWireBytes()) - wire0;
  traffic.datagrams = static_cast<double>(enet->sentDatagrams()) - datagrams0;
  Report("Downstream per client, ENet on loopback (real clock)", traffic, 30);
}

// The in-memory transport on the manual clock: deterministic message figures, with ENet's
// headers added per datagram.
void MeasureInMemory(double seconds) {
  double now = 0;
  MemoryNetwork network([&now] { return now; });
  Node server = MakeNode("server", std::make_unique<MemoryTransport>(network));
  Node client = MakeNode("client", std::make_unique<MemoryTransport>(network));
  if (!server.manager->StartServer().ok()) return;
  if (!client.manager->StartClient().ok()) return;
  SpawnBodies(server);
  auto run = [&](double duration) {
    for (int frame = 0; frame < static_cast<int>(duration * 60); ++frame) {
      now += 1.0 / 60;
      server.app->Step(1.0f / 60);
      client.app->Step(1.0f / 60);
    }
  };
  run(1);
  NetworkConnection* link = server.manager->server().connections().at(0);
  const double bytes0 = static_cast<double>(link->stats().totalBytesOut());
  const double packets0 = static_cast<double>(link->stats().totalPacketsOut());
  run(seconds);
  Traffic traffic;
  traffic.seconds = seconds;
  traffic.messageBytes = static_cast<double>(link->stats().totalBytesOut()) - bytes0;
  traffic.datagrams = static_cast<double>(link->stats().totalPacketsOut()) - packets0;
  Report("Downstream per client, in-memory transport (manual clock, one datagram per message)",
         traffic, 30);
}

// What one 100-second match on a slow lossy link came to.
struct MatchFigures {
  bool dropped = false;
  double longestGap = 0;   // seconds between two packets arriving at a phone
  double noticedDead = 0;  // seconds from a phone's network going to the server closing it
  double wireBytesPerSecond = 0;  // downstream to one phone, IP/UDP/ENet headers included
};

void SendMoves(std::vector<Node>& phones) {
  for (Node& phone : phones) {
    App::Scope scope(*phone.app);
    for (const auto& [id, identity] : phone.manager->client().spawned()) {
      if (auto* pitch = identity->gameObject().GetComponent<Pitch>()) pitch->CmdMove(1);
    }
  }
}

// Runs a match of `phones` clients on a server with three moving bodies and a pitch; `step`
// advances the clock by one frame and steps the nodes it is given.
template <typename Step>
MatchFigures PlayMatch(Node& server, std::vector<Node>& phones, Step step, double seconds,
                       const std::function<double()>& now) {
  MatchFigures figures;
  SpawnBodies(server);
  {
    App::Scope scope(*server.app);
    server.manager->server().Spawn(server.manager->Instantiate(*server.manager->FindTemplate("Pitch")));
  }
  auto allConnected = [&] {
    for (Node& phone : phones) {
      if (!phone.manager->client().isConnected()) return false;
    }
    return server.manager->server().connections().size() == phones.size();
  };
  for (int frame = 0; frame < 600 && !allConnected(); ++frame) step(true);
  // Gaps count from the first packet after the start, so the set-up is not one of them.
  std::vector<std::uint64_t> seen(phones.size(), 0);
  std::vector<double> last(phones.size(), -1);
  figures.dropped = !allConnected();
  NetworkConnection* first =
      figures.dropped ? nullptr : server.manager->server().connections().at(0);
  const double bytes0 = first ? static_cast<double>(first->stats().totalBytesOut()) : 0;
  const double packets0 = first ? static_cast<double>(first->stats().totalPacketsOut()) : 0;
  const double start = now();
  while (now() - start < seconds && !figures.dropped) {
    SendMoves(phones);
    step(true);
    for (std::size_t index = 0; index < phones.size(); ++index) {
      NetworkClient& client = phones[index].manager->client();
      if (!client.isConnected()) figures.dropped = true;
      NetworkConnection* link = client.connection();
      const std::uint64_t packets = link ? link->stats().totalPacketsIn() : seen[index];
      if (packets != seen[index]) {
        if (last[index] >= 0) figures.longestGap = std::max(figures.longestGap, now() - last[index]);
        last[index] = now();
        seen[index] = packets;
      }
    }
    if (server.manager->server().connections().size() < phones.size()) figures.dropped = true;
  }
  if (first != nullptr && !figures.dropped) {
    const double message_bytes = static_cast<double>(first->stats().totalBytesOut()) - bytes0;
    const double datagrams = static_cast<double>(first->stats().totalPacketsOut()) - packets0;
    figures.wireBytesPerSecond =
        (message_bytes + datagrams * (kIpUdpHeader + kEnetHeader)) / (now() - start);
  }
  // The first phone goes quiet (its network is gone: it neither sends nor answers).
  const double gone = now();
  const std::size_t before = server.manager->server().connections().size();
  while (server.manager->server().connections().size() == before && now() - gone < 30) {
    step(false);
  }
  figures.noticedDead = now() - gone;
  return figures;
}

void ReportLossyMatches(const char* title, double loss, const std::vector<MatchFigures>& runs) {
  int whole = 0;
  double gap = 0, dead = 0, bytes = 0;
  for (const MatchFigures& run : runs) {
    if (!run.dropped) ++whole;
    gap = std::max(gap, run.longestGap);
    dead = std::max(dead, run.noticedDead);
    bytes += run.wireBytesPerSecond;
  }
  const double floor = 30 * (kIpUdpHeader + kEnetHeader);
  std::printf("  %-7s loss %4.0f %%: %3d/%zu matches without a drop, longest gap %.2f s, dead phone "
              "noticed after %.2f s, %5.0f wire bytes/s down (%.2f x floor)\n",
              title, loss * 100, whole, runs.size(), gap, dead, bytes / runs.size(),
              bytes / runs.size() / floor);
}

// In memory on the manual clock: 20 matches per loss rate, two phones each.
void MeasureLossyMatchesInMemory() {
  std::printf("100-second matches at 300 ms +- 50 ms each way (in memory, 20 seeds each)\n");
  for (double loss : {0.0, 0.05, 0.1, 0.2}) {
    std::vector<MatchFigures> runs;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
      double now = 0;
      MemoryNetwork network([&now] { return now; }, seed);
      network.conditions = {.loss = loss, .latency = 0.25, .jitter = 0.1};
      Node server = MakeNode("server", std::make_unique<MemoryTransport>(network));
      std::vector<Node> phones;
      phones.push_back(MakeNode("one", std::make_unique<MemoryTransport>(network)));
      phones.push_back(MakeNode("two", std::make_unique<MemoryTransport>(network)));
      if (!server.manager->StartServer().ok()) return;
      for (Node& phone : phones) {
        if (!phone.manager->StartClient().ok()) return;
      }
      auto step = [&](bool phonesToo) {
        now += 1.0 / 60;
        server.app->Step(1.0f / 60);
        phones[1].app->Step(1.0f / 60);
        if (phonesToo) phones[0].app->Step(1.0f / 60);
        if (!phonesToo) {
          network.SetCut(dynamic_cast<MemoryTransport&>(phones[0].manager->transport()).endpoint(),
                         true);
        }
      };
      runs.push_back(PlayMatch(server, phones, step, 100, [&] { return now; }));
    }
    ReportLossyMatches("memory", loss, runs);
  }
}

// Real ENet on loopback through a relay that delays, jitters and drops, in real time: one match
// of two phones at the given loss each way.
void MeasureLossyMatchOverEnet(double loss) {
  Node server = MakeNode("server", std::make_unique<EnetTransport>());
  server.manager->transport().set_port(0);
  if (!server.manager->StartServer().ok()) return;
  testing::LossyUdpRelay relay(server.manager->transport().port(),
                               {.loss = loss, .latency = 0.25, .jitter = 0.1});
  std::vector<Node> phones;
  for (const char* name : {"one", "two"}) {
    phones.push_back(MakeNode(name, std::make_unique<EnetTransport>()));
    phones.back().manager->networkAddress = "127.0.0.1";
    phones.back().manager->transport().set_port(relay.port());
    if (!phones.back().manager->StartClient().ok()) return;
  }
  using Clock = std::chrono::steady_clock;
  const auto origin = Clock::now();
  auto now = [&] { return std::chrono::duration<double>(Clock::now() - origin).count(); };
  double last = now();
  auto step = [&](bool phonesToo) {
    std::this_thread::sleep_for(std::chrono::microseconds(16667));
    const double at = now();
    const auto delta = static_cast<float>(at - last);
    last = at;
    server.app->Step(delta);
    phones[1].app->Step(delta);
    if (phonesToo) phones[0].app->Step(delta);
  };
  MatchFigures figures = PlayMatch(server, phones, step, 100, now);
  ReportLossyMatches("ENet", loss, {figures});
}

// Three moving bodies against an acknowledged baseline one snapshot back.
void BM_EncodeThreeBodySnapshot(benchmark::State& state) {
  SnapshotFrame frame{.milliseconds = 61234, .entries = {}};
  for (NetId id = 1; id <= 3; ++id) {
    frame.entries.push_back(
        {.netId = id, .x = 612, .y = -180, .rotation = 64, .velocityX = 400, .velocityY = -250});
  }
  SnapshotSender sender;
  for (auto _ : state) {
    sender.Acknowledge(static_cast<std::uint8_t>(sender.Encode(frame)[2]));
    frame.milliseconds += 33;
    for (auto& entry : frame.entries) entry.x += 13;
  }
}
BENCHMARK(BM_EncodeThreeBodySnapshot);

class Scoreboard : public NetworkBehaviour {
 public:
  SyncVar<std::int32_t> goals1{this, 0}, goals2{this, 0}, timer{this, 100};
  SyncVar<bool> finished{this, false};
  SyncVar<std::string> name1{this, ""}, name2{this, ""};
};

void BM_ApplyFullState(benchmark::State& state) {
  App app;
  App::Scope scope(app);
  GameObject* source = GameObject::Create("source");
  source->AddComponent<NetworkIdentity>();
  auto* board = source->AddComponent<Scoreboard>();
  board->name1 = "player one";
  board->name2 = "بازیکن دو";
  board->timer = 87;
  Writer writer;
  WriteObjectState(*source->GetComponent<NetworkIdentity>(), writer, StateRows::All);
  GameObject* target = GameObject::Create("target");
  auto* identity = target->AddComponent<NetworkIdentity>();
  auto* copy = target->AddComponent<Scoreboard>();
  for (auto _ : state) {
    copy->timer = 0;
    Reader reader(writer.bytes());
    benchmark::DoNotOptimize(ApplyObjectState(*identity, reader));
  }
}
BENCHMARK(BM_ApplyFullState);

}  // namespace
}  // namespace zelvaro

int main(int argc, char** argv) {
  zelvaro::Logger::SetMinimumLevel(zelvaro::LogLevel::Warning);
  zelvaro::MeasureInMemory(20);
  zelvaro::MeasureOverEnet(5);
  // Each match ends with a phone going silent on purpose; its warning is no news.
  zelvaro::Logger::SetMinimumLevel(zelvaro::LogLevel::Error);
  zelvaro::MeasureLossyMatchesInMemory();
  for (double loss : {0.0, 0.05, 0.1, 0.2}) zelvaro::MeasureLossyMatchOverEnet(loss);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
