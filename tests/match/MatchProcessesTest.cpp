// The real programs on loopback: one zelvaro-match and two headless bot phones (zelvaro --headless
// --bot).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/wire/JoinToken.h"
#include "engine/App.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/LossyUdpRelay.h"

namespace zelvaro {
namespace {

using testing::ChildOptions;
using testing::ChildProcess;
using testing::Program;

int Saved(const std::filesystem::path& folder, const IntKey& key) {
  AppSettings settings;
  settings.dataDirectory = folder.string();
  App app(settings);
  App::Scope scope(app);
  return SecurePlayerPrefs::Get(key);
}

// The "host:port" a started match server announces on its first line.
std::string ListeningAddress(ChildProcess& server) {
  std::string listening = server.ReadLine();
  EXPECT_EQ(listening.rfind("[SERVER] Listening on port ", 0), 0u) << listening;
  return "127.0.0.1:" + listening.substr(listening.rfind(' ') + 1);
}

// A headless bot phone that joins `address` with a join token of `match_id` under `secret`.
std::unique_ptr<ChildProcess> BotPhone(const std::string& address,
                                       const std::filesystem::path& folder,
                                       const std::string& match_id, const std::string& secret,
                                       const char* side, const char* name, const char* timeout) {
  const std::int64_t expiry = static_cast<std::int64_t>(std::time(nullptr)) + 600;
  std::string token = IssueJoinToken({match_id, name, side, expiry}, secret);
  return std::make_unique<ChildProcess>(ChildOptions{
      .arguments = {Program("zelvaro"), "--headless", "--bot", "--connect", address, "--side", side,
                    "--data-dir", (folder / side).string(), "--username", name, "--season", "4",
                    "--timeout", timeout, "--credential-stdin"},
      .input = token});
}

TEST(MatchProcesses, two_bots_play_a_twenty_second_match_and_each_counts_its_own_goals) {
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zelvaro-e2e-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  const std::string secret = "e2e per-match secret";

  ChildProcess server(
      {.arguments = {Program("zelvaro-match"), "--port", "0", "--match-seconds", "20",
                     "--pregame-seconds", "10", "--exit-grace", "2", "--match-id", "e2e-1"},
       .environment = {"ZELVARO_MATCH_SECRET=" + secret}});
  const std::string address = ListeningAddress(server);
  if (HasFailure()) return;
  auto one = BotPhone(address, folder, "e2e-1", secret, "player1", "sara", "90");
  auto two = BotPhone(address, folder, "e2e-1", secret, "player2", "reza", "90");

  std::string finalOne = one->ReadLine();
  std::string finalTwo = two->ReadLine();
  EXPECT_EQ(one->Wait(30), 0);
  EXPECT_EQ(two->Wait(30), 0);
  EXPECT_EQ(server.Wait(30), 0);
  ASSERT_EQ(finalOne.rfind("final ", 0), 0u) << finalOne;
  EXPECT_EQ(finalOne, finalTwo);

  int goals1 = 0, goals2 = 0;
  ASSERT_EQ(std::sscanf(finalOne.c_str(), "final %d:%d", &goals1, &goals2), 2);
  EXPECT_EQ(Saved(folder / "player1", saved_state::GoalsScored()), goals1);
  EXPECT_EQ(Saved(folder / "player1", saved_state::GoalsConceded()), goals2);
  EXPECT_EQ(Saved(folder / "player1", saved_state::NumberCrown(4)), goals1);
  EXPECT_EQ(Saved(folder / "player2", saved_state::GoalsScored()), goals2);
  EXPECT_EQ(Saved(folder / "player2", saved_state::GoalsConceded()), goals1);
  std::filesystem::remove_all(folder);
}

// A weak cell on both phones: 300 ms ± 50 ms each way and a fifth of all datagrams lost each way,
// through a relay between the real programs. Both phones play to the end and agree on the score.
TEST(MatchProcesses, two_bots_play_a_match_to_its_end_through_a_lossy_slow_link) {
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zelvaro-lossy-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  const std::string secret = "lossy per-match secret";

  ChildProcess server(
      {.arguments = {Program("zelvaro-match"), "--port", "0", "--match-seconds", "20",
                     "--pregame-seconds", "10", "--exit-grace", "2", "--match-id", "lossy-1"},
       .environment = {"ZELVARO_MATCH_SECRET=" + secret}});
  const std::string address = ListeningAddress(server);
  if (HasFailure()) return;
  const auto serverPort =
      static_cast<std::uint16_t>(std::stoi(address.substr(address.rfind(':') + 1)));
  testing::LossyUdpRelay relay(serverPort, {.loss = 0.2, .latency = 0.25, .jitter = 0.1});
  const std::string relayed = "127.0.0.1:" + std::to_string(relay.port());
  auto one = BotPhone(relayed, folder, "lossy-1", secret, "player1", "sara", "90");
  auto two = BotPhone(relayed, folder, "lossy-1", secret, "player2", "reza", "90");

  std::string finalOne = one->ReadLine();
  std::string finalTwo = two->ReadLine();
  EXPECT_EQ(one->Wait(30), 0);
  EXPECT_EQ(two->Wait(30), 0);
  EXPECT_EQ(server.Wait(30), 0);
  ASSERT_EQ(finalOne.rfind("final ", 0), 0u) << finalOne;
  EXPECT_EQ(finalOne, finalTwo);
  EXPECT_GT(relay.lost(), relay.relayed() / 10) << "the relay dropped too little";
  std::filesystem::remove_all(folder);
}

// Under Agones the server takes its match from the SDK gateway: the phones get in with tokens of
// that match and secret, and the gateway hears Ready, Health and, after the end, Shutdown.
TEST(MatchProcesses, a_fleet_server_plays_the_match_its_allocation_names_and_reports_to_the_sdk) {
  const std::string secret = "fleet per-match secret";
  testing::LoopbackServer gateway([&](const testing::LoopbackRequest& request) {
    if (request.target != "/gameserver") return testing::LoopbackResponse{.body = "{}"};
    return testing::LoopbackResponse{
        .body = R"({"object_meta":{"annotations":{"zelvaro.dev/match-id":"fleet-7",)"
                R"("zelvaro.dev/match-secret":")" +
                secret + R"("}},"status":{"state":"Allocated"}})"};
  });
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zelvaro-fleet-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);

  ChildProcess server({.arguments = {Program("zelvaro-match"), "--port", "0", "--match-seconds",
                                     "3", "--pregame-seconds", "10", "--exit-grace", "1"},
                       .environment = {"AGONES_SDK_HTTP_PORT=" + std::to_string(gateway.port()),
                                       "ZELVARO_MATCH_SECRET=not this one"}});
  const std::string address = ListeningAddress(server);
  if (HasFailure()) return;
  auto one = BotPhone(address, folder, "fleet-7", secret, "player1", "sara", "60");
  auto two = BotPhone(address, folder, "fleet-7", secret, "player2", "reza", "60");
  std::string finalOne = one->ReadLine();
  std::string finalTwo = two->ReadLine();
  EXPECT_EQ(one->Wait(30), 0);
  EXPECT_EQ(two->Wait(30), 0);
  EXPECT_EQ(server.Wait(30), 0);
  EXPECT_EQ(finalOne.rfind("final ", 0), 0u) << finalOne;
  EXPECT_EQ(finalOne, finalTwo);

  std::vector<testing::LoopbackRequest> reports = gateway.Requests();
  auto count = [&](const std::string& target) {
    return std::count_if(reports.begin(), reports.end(),
                         [&](const auto& request) { return request.target == target; });
  };
  EXPECT_EQ(count("/ready"), 1);
  EXPECT_GE(count("/health"), 1);
  EXPECT_EQ(count("/shutdown"), 1);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().target, "/shutdown");
  std::filesystem::remove_all(folder);
}

// A lone player's match on a fleet: the allocation names the side the server plays itself, and
// one phone plays the whole match against it.
TEST(MatchProcesses, a_fleet_server_plays_the_bots_side_its_allocation_names_against_one_phone) {
  const std::string secret = "fleet bot secret";
  testing::LoopbackServer gateway([&](const testing::LoopbackRequest& request) {
    if (request.target != "/gameserver") return testing::LoopbackResponse{.body = "{}"};
    return testing::LoopbackResponse{
        .body = R"({"object_meta":{"annotations":{"zelvaro.dev/match-id":"fleet-8",)"
                R"("zelvaro.dev/bot-side":"player2","zelvaro.dev/match-secret":")" +
                secret + R"("}},"status":{"state":"Allocated"}})"};
  });
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zelvaro-fleet-bot-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);

  ChildProcess server({.arguments = {Program("zelvaro-match"), "--port", "0", "--match-seconds",
                                     "4", "--pregame-seconds", "10", "--exit-grace", "1"},
                       .environment = {"AGONES_SDK_HTTP_PORT=" + std::to_string(gateway.port())}});
  const std::string address = ListeningAddress(server);
  if (HasFailure()) return;
  auto phone = BotPhone(address, folder, "fleet-8", secret, "player1", "sara", "60");
  std::string final = phone->ReadLine();
  EXPECT_EQ(phone->Wait(30), 0);
  EXPECT_EQ(server.Wait(30), 0) << "the match ends as any other";
  EXPECT_EQ(final.rfind("final ", 0), 0u) << final;
  std::filesystem::remove_all(folder);
}

TEST(MatchProcesses, the_server_refuses_a_secret_on_its_command_line) {
  ChildProcess server({.arguments = {Program("zelvaro-match"), "--secret", "visible-to-everyone"}});
  EXPECT_EQ(server.Wait(10), 2);
}

}  // namespace
}  // namespace zelvaro
