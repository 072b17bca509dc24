/*
 * Runs the Agones reporter against a local HTTP server that plays the SDK gateway, and checks what
 * it reports and when it starts a match. Frame and Run advance the App's clock by hand, while the
 * HTTP requests take real time, so outstanding requests are finished before each step. The
 * gateway's answer starts as a Ready server, and a test switches it to an allocated one to let the
 * match begin. The last tests call the JSON and environment readers directly, without an App.
 */
#include "match/AgonesGameServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/http/AppHttpClient.h"
#include "tests/support/LoopbackServer.h"

namespace zelvaro {
namespace {

using testing::LoopbackRequest;
using testing::LoopbackResponse;
using testing::LoopbackServer;
using namespace std::chrono_literals;

constexpr const char* kReady = R"({"object_meta":{"name":"gs-1","annotations":{}},
  "status":{"state":"Ready","address":"10.0.0.5","ports":[{"name":"default","port":7301}]}})";
constexpr const char* kAllocated = R"({"object_meta":{"name":"gs-1","annotations":{
  "zelvaro.dev/match-id":"915","zelvaro.dev/match-secret":"0123abcd"}},
  "status":{"state":"Allocated","address":"10.0.0.5","ports":[{"name":"default","port":7301}]}})";

// The SDK gateway of one game server: answers the reports, and the GameServer as it stands.
class FakeGateway {
 public:
  FakeGateway()
      : server_([this](const LoopbackRequest& request) {
          if (request.target == "/gameserver") return LoopbackResponse{.body = gameServer_()};
          return LoopbackResponse{.body = "{}"};
        }) {}

  std::string url() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }
  // Counts over a copy of the requests received so far; the target must match exactly.
  std::size_t Count(const std::string& target) const {
    auto requests = server_.Requests();
    return std::count_if(requests.begin(), requests.end(),
                         [&](const LoopbackRequest& request) { return request.target == target; });
  }
  std::vector<LoopbackRequest> Requests() const { return server_.Requests(); }
  void Answer(std::string gameServer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(gameServer);
  }

 private:
  // Locked because a test may replace the answer while the server is replying to a request.
  std::string gameServer_() {
    std::lock_guard lock(mutex_);
    return answer_;
  }
  std::mutex mutex_;
  std::string answer_ = kReady;
  // Declared last, so it is built after the mutex and the answer that its handler uses, and
  // stopped before they go away.
  LoopbackServer server_;
};

class AgonesGameServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App::Scope scope(app_);
    reporter_ = GameObject::Create("AgonesGameServer")->AddComponent<AgonesGameServer>();
    reporter_->sdkUrl = gateway_.url();
    // The match is recorded before the result is chosen, so started_ counts attempts and not only
    // successes.
    reporter_->startMatch = [this](const FleetMatch& match) -> Result<void> {
      started_.push_back(match);
      if (refuseStart_) return MakeError("port taken");
      return {};
    };
  }

  // One frame of the manual clock after the requests in flight have been answered, so every
  // gateway call takes exactly one frame.
  void Frame(float seconds) {
    HttpClient& client = AppHttpClient(app_);
    // A limit in real time, so a request that is never answered fails the test's checks instead of
    // hanging it.
    const auto giveUp = std::chrono::steady_clock::now() + 5s;
    while (client.ActiveCount() > 0 && std::chrono::steady_clock::now() < giveUp) {
      client.WaitForActivity(5ms);
      client.Poll();
    }
    app_.Step(seconds);
  }
  void Run(float seconds, float frame = 0.05f) {
    // The small margin absorbs rounding in the float sum, which could otherwise add a frame: 2 s
    // in steps of 0.05 must be 40 frames.
    for (float passed = 0; passed < seconds - 1e-4f; passed += frame) Frame(frame);
  }

  App app_;
  FakeGateway gateway_;
  AgonesGameServer* reporter_ = nullptr;
  std::vector<FleetMatch> started_;
  bool refuseStart_ = false;
};

TEST_F(AgonesGameServerTest, reports_ready_once_and_starts_the_match_the_allocation_names) {
  Run(2.0f);
  EXPECT_EQ(gateway_.Count("/ready"), 1u);
  EXPECT_GE(gateway_.Count("/gameserver"), 4u) << "the GameServer is watched until allocated";
  EXPECT_TRUE(started_.empty()) << "no match before the allocation";

  gateway_.Answer(kAllocated);
  // One second is enough for the next look at the GameServer to find the allocation and start the
  // match.
  Run(1.0f);
  ASSERT_EQ(started_.size(), 1u);
  EXPECT_EQ(started_[0].matchId, "915");
  EXPECT_EQ(started_[0].secret, "0123abcd");
  // Taken after the match has started, so any later look would show up as a difference.
  const std::size_t looks = gateway_.Count("/gameserver");
  Run(2.0f);
  EXPECT_EQ(gateway_.Count("/gameserver"), looks) << "no more looks once the match runs";
  EXPECT_EQ(gateway_.Count("/ready"), 1u);
}

TEST_F(AgonesGameServerTest, health_is_reported_every_interval_of_real_time_while_running) {
  reporter_->healthSeconds = 2.0f;
  Run(0.1f);
  EXPECT_EQ(gateway_.Count("/health"), 1u) << "the first report goes out at once";
  // A sixth report would be due at about 10.5 s, after the 10.1 s that both runs cover.
  Run(10.0f, 0.1f);
  // Each report takes a frame of 0.1 s before the 2 s wait: 0, 2.1, 4.2, 6.3, 8.4 s.
  EXPECT_EQ(gateway_.Count("/health"), 5u);
  EXPECT_EQ(gateway_.Count("/shutdown"), 0u);
}

TEST_F(AgonesGameServerTest, the_end_of_the_run_reports_shutdown_last) {
  gateway_.Answer(kAllocated);
  Run(1.0f);
  ASSERT_EQ(started_.size(), 1u);
  app_.Quit(0);
  // A single frame of zero length is enough for the report to reach the gateway; no health report
  // or look may follow it.
  Frame(0.0f);
  const auto requests = gateway_.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().target, "/shutdown");
  EXPECT_EQ(requests.back().method, "POST");
  EXPECT_EQ(gateway_.Count("/shutdown"), 1u);
}

TEST_F(AgonesGameServerTest, an_unusable_allocation_or_a_match_that_cannot_start_ends_the_run) {
  struct Case {
    const char* gameServer;
    bool refuseStart;
  };
  // The first allocation names a match but carries no secret; the second is complete, but
  // startMatch refuses it. Both must end the same way, with exit code 1 and one shutdown report.
  const Case cases[] = {
      {R"({"object_meta":{"annotations":{"zelvaro.dev/match-id":"9"}},"status":{"state":"Allocated"}})",
       false},
      {kAllocated, true},
  };
  for (const Case& c : cases) {
    // Each case needs its own App, because a requested quit and its exit code belong to the App.
    // That is also why the loop below steps by hand: Frame works on the fixture's App.
    App app;
    FakeGateway gateway;
    gateway.Answer(c.gameServer);
    App::Scope scope(app);
    auto* reporter = GameObject::Create("AgonesGameServer")->AddComponent<AgonesGameServer>();
    reporter->sdkUrl = gateway.url();
    bool refuse = c.refuseStart;
    reporter->startMatch = [refuse](const FleetMatch&) -> Result<void> {
      if (refuse) return MakeError("port taken");
      return {};
    };
    const auto giveUp = std::chrono::steady_clock::now() + 5s;
    while (!app.quitRequested() && std::chrono::steady_clock::now() < giveUp) {
      AppHttpClient(app).WaitForActivity(5ms);
      app.Step(0.05f);
    }
    ASSERT_TRUE(app.quitRequested()) << c.gameServer;
    EXPECT_EQ(app.exitCode(), 1);
    // The App is not stepped any more after the quit, so the client is polled directly until the
    // shutdown request has gone out. Both loops share one limit of five seconds.
    while (AppHttpClient(app).ActiveCount() > 0 && std::chrono::steady_clock::now() < giveUp) {
      AppHttpClient(app).WaitForActivity(5ms);
      AppHttpClient(app).Poll();
    }
    EXPECT_EQ(gateway.Count("/shutdown"), 1u) << "the fleet replaces a server that gave up";
  }
}

// There are three outcomes: an error, success without a match, and success with one. The
// annotations matter only once the state is Allocated, so a Scheduled server without any is fine,
// while an allocated one with a missing secret, a numeric match id or an unknown bot side is an
// error.
TEST(AgonesGameServer, reads_the_match_only_from_an_allocated_game_server) {
  struct Case {
    std::string json;
    bool ok;
    bool allocated;
  };
  const Case cases[] = {
      {kAllocated, true, true},
      {kReady, true, false},
      {R"({"status":{"state":"Scheduled"}})", true, false},
      {R"({"object_meta":{},"status":{"state":"Allocated"}})", false, false},
      {R"({"object_meta":{"annotations":{"zelvaro.dev/match-id":"1","zelvaro.dev/match-secret":""}},
           "status":{"state":"Allocated"}})",
       false, false},
      {R"({"object_meta":{"annotations":{"zelvaro.dev/match-id":1,"zelvaro.dev/match-secret":"k"}},
           "status":{"state":"Allocated"}})",
       false, false},
      {R"({"object_meta":{"annotations":[]},"status":{"state":"Allocated"}})", false, false},
      {R"({"object_meta":{}})", false, false},
      {"not json", false, false},
      {"[]", false, false},
      {R"({"object_meta":{"annotations":{"zelvaro.dev/match-id":"1","zelvaro.dev/match-secret":"k",
           "zelvaro.dev/bot-side":"referee"}},"status":{"state":"Allocated"}})",
       false, false},
  };
  for (const Case& c : cases) {
    auto read = ReadFleetMatch(c.json);
    // Stops at the first mismatch, because value() below may only be read from a successful
    // result.
    ASSERT_EQ(read.ok(), c.ok) << c.json;
    if (c.ok) {
      EXPECT_EQ(read.value().has_value(), c.allocated) << c.json;
    }
  }
}

TEST(AgonesGameServer, an_allocation_against_a_bot_names_the_side_the_server_plays) {
  auto plain = ReadFleetMatch(kAllocated);
  ASSERT_TRUE(plain.ok() && plain.value());
  // Without the bot-side annotation the match is still valid, and no side is given to the server.
  EXPECT_EQ(plain.value()->botSide, std::nullopt);
  auto bot = ReadFleetMatch(R"({"object_meta":{"annotations":{"zelvaro.dev/match-id":"916",
      "zelvaro.dev/match-secret":"k","zelvaro.dev/bot-side":"player2"}},
      "status":{"state":"Allocated"}})");
  ASSERT_TRUE(bot.ok() && bot.value()) << (bot.ok() ? "" : bot.error().message);
  EXPECT_EQ(bot.value()->matchId, "916");
  EXPECT_EQ(bot.value()->botSide, Role::Player2);
}

TEST(AgonesGameServer, the_sdk_gateway_is_used_only_when_its_port_is_in_the_environment) {
  // Stands in for the process environment: it answers for the one variable and reports every other
  // name as unset, so the real environment has no influence.
  auto environment = [](std::optional<std::string> port) {
    return [port](std::string_view name) -> std::optional<std::string> {
      if (name == kAgonesSdkPortVariable) return port;
      return std::nullopt;
    };
  };
  // An unset variable is not an error: the result succeeds but holds no URL.
  auto outside = AgonesSdkUrl(environment(std::nullopt));
  ASSERT_TRUE(outside.ok());
  EXPECT_FALSE(outside.value().has_value());
  auto inside = AgonesSdkUrl(environment("9358"));
  ASSERT_TRUE(inside.ok());
  EXPECT_EQ(inside.value(), "http://localhost:9358");
  // A variable that is set must hold a whole port number from 1 to 65535. So 70000 is too large,
  // and trailing letters or a leading space are refused rather than skipped.
  for (const char* bad : {"", "93x", "0", "70000", " 9358"}) {
    EXPECT_FALSE(AgonesSdkUrl(environment(bad)).ok()) << bad;
  }
}

}  // namespace
}  // namespace zelvaro
