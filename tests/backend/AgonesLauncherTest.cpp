/*
 * Tests the launcher that asks an Agones allocator for a game server, and the setting that picks a
 * launcher. A loopback HTTP server plays the allocator: each test scripts its answer, calls
 * Launch, then checks the host and port that come back or the error message, and in places the
 * request the server recorded. Checks of the options and of the launcher choice send no request;
 * they only ask whether a configuration is accepted.
 */
#include "backend/match/AgonesLauncher.h"
#include "backend/match/LauncherChoice.h"
#include "tests/support/LoopbackServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zelvaro::backend {
namespace {

using ::zelvaro::testing::LoopbackRequest;
using ::zelvaro::testing::LoopbackResponse;
using ::zelvaro::testing::LoopbackServer;
using Json = nlohmann::json;

constexpr const char* kAllocated = R"({"gameServerName":"zelvaro-match-x7k2p-abcde",
  "ports":[{"name":"default","port":7312}],"address":"203.0.113.7","nodeName":"node-1"})";

// A clock that moves one second on every reading, so time-outs pass without waiting.
std::function<double()> FastClock() {
  // The count lives behind a shared pointer, so copies of the returned function go on from the
  // same time instead of each starting again at zero.
  auto now = std::make_shared<double>(0.0);
  return [now] { return *now += 1.0; };
}

AgonesLauncherOptions Options(const LoopbackServer& allocator) {
  AgonesLauncherOptions options;
  // The address comes from the running loopback server, so that server has to be up before the
  // options are made and stay up while the launcher uses them.
  options.allocator_url = allocator.Url("/gameserverallocation");
  options.fleet_namespace = "games";
  options.fleet = "zelvaro-match-blue";
  return options;
}

TEST(AgonesLauncher, allocates_from_the_fleet_and_hands_over_the_match_in_the_metadata) {
  LoopbackServer allocator(
      [](const LoopbackRequest&) { return LoopbackResponse{.body = kAllocated}; });
  AgonesLauncher launcher(Options(allocator));
  // The three values are the match id, the match secret and the bot's side, which is empty when no
  // bot plays.
  auto server = launcher.Launch({42, "s3cr3t", ""});
  ASSERT_TRUE(server.ok()) << server.error().message;
  EXPECT_EQ(server.value().host, "203.0.113.7");
  EXPECT_EQ(server.value().port, 7312);

  ASSERT_EQ(allocator.RequestCount(), 1u);
  const LoopbackRequest sent = allocator.Requests()[0];
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.target, "/gameserverallocation");
  EXPECT_EQ(sent.Header("content-type"), "application/json");
  const Json body = Json::parse(sent.body);
  EXPECT_EQ(body["namespace"], "games");
  EXPECT_EQ(body["gameServerSelectors"],
            Json::parse(R"([{"matchLabels":{"agones.dev/fleet":"zelvaro-match-blue"}}])"));
  // Label and annotation values are strings, so the numeric id 42 has to arrive as "42".
  EXPECT_EQ(body["metadata"]["labels"][kMatchIdAnnotation], "42");
  EXPECT_EQ(body["metadata"]["annotations"][kMatchIdAnnotation], "42");
  EXPECT_EQ(body["metadata"]["annotations"][kMatchSecretAnnotation], "s3cr3t");
  // With no bot the annotation is left out altogether, not sent with an empty value.
  EXPECT_FALSE(body["metadata"]["annotations"].contains(kBotSideAnnotation));

  ASSERT_TRUE(launcher.Launch({43, "s3cr3t", "player2"}).ok());
  const Json against_bot = Json::parse(allocator.Requests()[1].body);
  EXPECT_EQ(against_bot["metadata"]["annotations"][kBotSideAnnotation], "player2")
      << "the fleet's server reads the bot's side beside the match id";
  EXPECT_EQ(against_bot["metadata"]["annotations"][kMatchIdAnnotation], "43");
}

TEST(AgonesLauncher, every_failed_allocation_is_an_error_naming_the_reason) {
  struct Case {
    LoopbackResponse answer;
    std::string reason;
  };
  // Each reason is a part of the expected message, not the whole of it. An error body with a JSON
  // message passes that message on, while "upstream broke" is no JSON and leaves only the status
  // to report. Answers with status 200 can fail too: 70000 is above the highest port, 65535, and
  // "7000" is a string where a number is needed.
  const Case cases[] = {
      {{.status = 429,
        .body =
            R"({"code":8,"message":"there is no available GameServer to allocate","details":[]})"},
       "there is no available GameServer to allocate"},
      {{.status = 500, .body = "upstream broke"}, "allocator answered 500"},
      {{.status = 307, .headers = {{"Location", "/elsewhere"}}}, "allocator answered 307"},
      {{.body = "{\"gameServerName\": "}, "not a JSON object"},
      {{.body = R"({"state":"UnAllocated"})"}, "no game server allocated"},
      {{.body = R"({"gameServerName":"g","address":"10.0.0.1","ports":[]})"},
       "no address and port"},
      {{.body = R"({"gameServerName":"g","ports":[{"port":7000}]})"}, "no address and port"},
      {{.body = R"({"address":"10.0.0.1","ports":[{"port":70000}]})"}, "no valid port"},
      {{.body = R"({"address":"10.0.0.1","ports":[{"port":"7000"}]})"}, "no valid port"},
  };
  for (const Case& c : cases) {
    // A new server for each case starts the request count at zero, so the check for exactly one
    // request also shows that a failed allocation is not tried again.
    LoopbackServer allocator([&](const LoopbackRequest&) { return c.answer; });
    AgonesLauncher launcher(Options(allocator));
    auto server = launcher.Launch({7, "k", ""});
    ASSERT_FALSE(server.ok()) << c.answer.body;
    EXPECT_NE(server.error().message.find(c.reason), std::string::npos) << server.error().message;
    EXPECT_EQ(allocator.RequestCount(), 1u) << "a redirect is never followed";
  }
}

TEST(AgonesLauncher, a_silent_or_absent_allocator_fails_within_the_time_out) {
  LoopbackServer silent(
      [](const LoopbackRequest&) { return LoopbackResponse{.never_answer = true}; });
  AgonesLauncherOptions fast = Options(silent);
  fast.timeout_seconds = 3;
  // Each reading of this clock adds a second, so the three-second limit is used up after a few
  // readings while hardly any real time passes.
  fast.clock = FastClock();
  AgonesLauncher slow(fast);
  auto timed_out = slow.Launch({1, "k", ""});
  ASSERT_FALSE(timed_out.ok());
  EXPECT_EQ(timed_out.error().message, "allocator unreachable: Request timeout");

  AgonesLauncherOptions options = Options(silent);
  // Nothing listens on this port, so the connection itself fails, unlike the silent server above,
  // which accepts the request and never answers.
  options.allocator_url = "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/";
  auto refused = AgonesLauncher(options).Launch({1, "k", ""});
  ASSERT_FALSE(refused.ok());
  // Finding the text at position 0 makes this a prefix check; the rest of the message, the reason
  // for the failed connection, is left open.
  EXPECT_EQ(refused.error().message.rfind("allocator unreachable: ", 0), 0u);
}

TEST(AgonesLauncher, plain_http_only_to_loopback_and_https_only_with_the_certificates) {
  struct Case {
    std::string url;
    bool certificates;
    bool usable;
  };
  const Case cases[] = {
      {"http://127.0.0.1:9000/gameserverallocation", false, true},
      {"http://127.8.9.10/", false, true},
      {"http://localhost:9000/", false, true},
      {"http://[::1]:9000/", false, true},
      {"http://allocator.example.com/", false, false},
      {"http://127.0.0.1.example.com/", false, false},
      {"http://127.0.0.1@allocator.example.com/", false, false},
      {"https://allocator.example.com/gameserverallocation", false, false},
      {"https://allocator.example.com/gameserverallocation", true, true},
      {"ftp://127.0.0.1/", true, false},
      {"", true, false},
  };
  for (const Case& c : cases) {
    AgonesLauncherOptions options;
    options.allocator_url = c.url;
    if (c.certificates) {
      options.client_certificate_file = "/etc/tls.crt";
      options.client_key_file = "/etc/tls.key";
      options.ca_file = "/etc/ca.crt";
    }
    EXPECT_EQ(CheckAgonesLauncherOptions(options).ok(), c.usable) << c.url;
  }
}

TEST(LauncherChoice, the_launcher_setting_picks_the_launcher_and_refuses_what_cannot_run) {
  BackendSettings settings;
  EXPECT_TRUE(MakeLauncher(settings).ok()) << "processes by default";
  settings.launcher = "agones";
  EXPECT_TRUE(MakeLauncher(settings).ok()) << "the documented defaults are usable";
  settings.agones_allocator_url = "http://allocator.example.com/gameserverallocation";
  auto plain = MakeLauncher(settings);
  ASSERT_FALSE(plain.ok());
  EXPECT_NE(plain.error().message.find("https"), std::string::npos);
  // A usable URL is put back first, so that the time-out of zero is the only thing left to refuse.
  settings.agones_allocator_url = "http://127.0.0.1:1/";
  settings.agones_timeout_seconds = 0;
  EXPECT_FALSE(MakeLauncher(settings).ok());
  // The time-out is still zero here, yet the error is about the launcher's name: settings for
  // Agones do not matter to another launcher.
  settings.launcher = "kubernetes";
  auto unknown = MakeLauncher(settings);
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error().message, "unknown launcher \"kubernetes\" (process or agones)");
}

}  // namespace
}  // namespace zelvaro::backend
