/*
 * Runs the network stack over real UDP sockets on the loopback address, in real time. The first
 * test forks: the parent steps the server App while the child runs a whole client and reports
 * through its exit code which step failed. The second test drops the App layer and polls two
 * transports in one process, to watch when a reliable packet counts as delivered.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "net/EnetTransport.h"
#include "tests/net/NetworkTestWorld.h"

namespace zelvaro::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The scope ends with this function, so a caller that creates objects in the App afterwards has to
// open its own. The manager pointer is handed out beside the App and is of use only while that App
// lives.
std::unique_ptr<App> MakeApp(const std::string& name, TestManager*& manager) {
  AppSettings settings;
  settings.name = name;
  auto app = std::make_unique<App>(settings);
  App::Scope scope(*app);
  manager = GameObject::Create("NetworkManager")->AddComponent<TestManager>();
  return app;
}

// Steps the App on the real clock until done() or the time-out; true when done.
template <typename Done>
bool RunUntil(App& app, double seconds, Done done) {
  const auto start = Clock::now();
  auto last = start;
  // The condition is tested before the clock, so one that already holds succeeds without a step.
  // Each step gets the measured time, sleep included, which keeps App time level with real time.
  while (!done()) {
    if (Clock::now() - start > std::chrono::duration<double>(seconds)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto now = Clock::now();
    app.Step(std::chrono::duration<float>(now - last).count());
    last = now;
  }
  return true;
}

// The client process: joins, checks the late-join state, sends a command, waits for the call.
int RunClient(std::uint16_t port) {
  TestManager* manager = nullptr;
  auto app = MakeApp("client", manager);
  manager->networkAddress = "127.0.0.1";
  manager->transport().set_port(port);
  if (!manager->StartClient().ok()) return 2;
  Counter* copy = nullptr;
  const bool spawned = RunUntil(*app, 5, [&] {
    for (const auto& [id, identity] : manager->client().spawned()) {
      copy = identity->GetComponent<Counter>();
    }
    return copy != nullptr;
  });
  // Label and count were set on the server before this process existed, so finding them here shows
  // that a late joiner receives the current state. Each failure below has its own exit code, 2 to
  // 5.
  if (!spawned || copy->label.get() != "over enet" || copy->count.get() != 41) return 3;
  copy->CmdShout("hello");
  if (!RunUntil(*app, 5, [&] { return !copy->announced.empty(); })) return 4;
  if (copy->announced.front() != "42 hello") return 5;
  manager->StopClient();
  return 0;
}

TEST(EnetLoopback, a_client_process_joins_commands_and_receives_a_call_over_udp) {
  TestManager* manager = nullptr;
  auto app = MakeApp("server", manager);
  App::Scope scope(*app);
  // Port 0 lets the system pick a free one, so the real number can be read only after StartServer.
  manager->transport().set_port(0);
  ASSERT_TRUE(manager->StartServer().ok());
  ASSERT_NE(dynamic_cast<EnetTransport*>(&manager->transport()), nullptr);
  const std::uint16_t port = manager->transport().port();
  ASSERT_NE(port, 0);
  GameObject* object = manager->Instantiate(*manager->counter);
  manager->server().Spawn(object);
  Counter* counter = object->GetComponent<Counter>();
  counter->label = "over enet";
  counter->count = 41;

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // _exit ends the child without running the exit handlers and destructors it inherited from the
  // test process.
  if (child == 0) _exit(RunClient(port));

  bool answered = false;
  int status = -1;
  const bool finished = RunUntil(*app, 15, [&] {
    // This runs again on each pass and shouts stays filled, so the flag keeps the announcement to
    // a single call.
    if (!answered && !counter->shouts.empty()) {
      counter->RpcAnnounce(42, "hello");
      answered = true;
    }
    // WNOHANG returns 0 while the child runs, which lets the server go on stepping; the child's id
    // comes back once it has ended.
    return waitpid(child, &status, WNOHANG) == child;
  });
  // Must come before the assertion, which leaves the test at once: the child would otherwise run
  // on, or stay behind as a zombie.
  if (!finished) kill(child, SIGKILL), waitpid(child, &status, 0);
  ASSERT_TRUE(finished);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(counter->shouts, std::vector<std::string>{"1:hello"});
  // The disconnect may be noticed after the child has gone, so the server gets up to 2 s more. The
  // comparison below judges the outcome.
  RunUntil(*app, 2, [&] { return manager->moments.size() == 2; });
  EXPECT_EQ(manager->moments,
            (std::vector<std::string>{"server connect 1", "server disconnect 1"}));
}

// What a server that stops now would lose: a reliable packet counts as on its way from its send
// until the client's acknowledgement is back.
TEST(EnetLoopback, a_reliable_packet_is_on_its_way_until_the_client_acknowledges_it) {
  EnetTransport server;
  EnetTransport client;
  server.set_port(0);
  ASSERT_TRUE(server.StartServer(4).ok());
  client.set_port(server.port());
  ASSERT_TRUE(client.StartClient("127.0.0.1").ok());
  std::vector<TransportEvent> at_server, at_client;
  auto poll_until = [&](auto done) {
    const auto start = Clock::now();
    while (!done()) {
      if (Clock::now() - start > std::chrono::seconds(5)) return false;
      server.Poll(at_server);
      client.Poll(at_client);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  };
  ConnectionId phone = 0;
  ASSERT_TRUE(poll_until([&] {
    for (const TransportEvent& event : at_server) {
      if (event.kind == TransportEvent::Kind::Connected) phone = event.connection;
    }
    // Waits until nothing is on its way, so that Delivering() below can only speak of the packet
    // sent next.
    return phone != 0 && !at_client.empty() && !server.Delivering();
  }));
  const std::vector<std::uint8_t> final_state = {1, 2, 3};
  server.Send(phone, Channel::Reliable, final_state);
  server.Flush();
  // No poll has run since the send, so an acknowledgement cannot have been taken in yet.
  EXPECT_TRUE(server.Delivering());
  EXPECT_TRUE(poll_until([&] { return !server.Delivering(); }));
  bool arrived = false;
  for (const TransportEvent& event : at_client) arrived = arrived || event.data == final_state;
  EXPECT_TRUE(arrived);
  client.Stop();
  server.Stop();
}

}  // namespace
}  // namespace zelvaro::testing
