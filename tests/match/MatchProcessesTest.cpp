// The real programs on loopback: one zelvaro-match and two headless bot phones (zelvaro --headless
// --bot).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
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

// Reads one saved number from a phone's data folder by opening an App of its own on that folder.
// Get is told no app, so the Scope has to be in place before the call. Call it after the phone
// process has exited, when its saving is done.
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
  // rfind with position 0 matches at the start of the line only. This is an EXPECT because an
  // ASSERT cannot be used in a function that returns a value; callers check HasFailure() and leave
  // before they start phones with an unusable address.
  EXPECT_EQ(listening.rfind("[SERVER] Listening on port ", 0), 0u) << listening;
  return "127.0.0.1:" + listening.substr(listening.rfind(' ') + 1);
}

// A headless bot phone that joins `address` with a join token of `match_id` under `secret`.
std::unique_ptr<ChildProcess> BotPhone(const std::string& address,
                                       const std::filesystem::path& folder,
                                       const std::string& match_id, const std::string& secret,
                                       const char* side, const char* name, const char* timeout) {
  // Ten minutes from now, far longer than these matches take, so a token does not expire while a
  // slow host is still starting the programs.
  const std::int64_t expiry = static_cast<std::int64_t>(std::time(nullptr)) + 600;
  // The token names the same player and side as the arguments below. A test that changes the match
  // id or secret of the server has to change them here too, or the phone will not be let in.
  std::string token = IssueJoinToken({match_id, name, side, expiry}, secret);
  // The token goes in through standard input and so stays out of the argument list. Each side gets
  // a data folder of its own, which keeps the saved counts of two phones on one host apart.
  return std::make_unique<ChildProcess>(ChildOptions{
      .arguments = {Program("zelvaro"), "--headless", "--bot", "--connect", address, "--side", side,
                    "--data-dir", (folder / side).string(), "--username", name, "--season", "4",
                    "--timeout", timeout, "--credential-stdin"},
      .input = token});
}

TEST(MatchProcesses, two_bots_play_a_twenty_second_match_and_each_counts_its_own_goals) {
  // The process id in the name keeps test runs that overlap on one host out of each other's
  // folders.
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zelvaro-e2e-" + std::to_string(getpid()));
  // Clears what an earlier process with the same id may have left; old counts would add to the
  // ones checked below. A folder that does not exist is no error here.
  std::filesystem::remove_all(folder);
  const std::string secret = "e2e per-match secret";

  // Port 0 lets the system pick a free port, which is why the address has to be read from the
  // server's output.
  ChildProcess server(
      {.arguments = {Program("zelvaro-match"), "--port", "0", "--match-seconds", "20",
                     "--pregame-seconds", "10", "--exit-grace", "2", "--match-id", "e2e-1"},
       .environment = {"ZELVARO_MATCH_SECRET=" + secret}});
  const std::string address = ListeningAddress(server);
  // Without an address the phones could only run into their timeouts, so the test stops here with
  // the failure already recorded.
  if (HasFailure()) return;
  auto one = BotPhone(address, folder, "e2e-1", secret, "player1", "sara", "90");
  auto two = BotPhone(address, folder, "e2e-1", secret, "player2", "reza", "90");

  // Both phones are already running, so waiting for the first one's line does not hold up the
  // second. The final score is the first line a phone prints.
  std::string finalOne = one->ReadLine();
  std::string finalTwo = two->ReadLine();
  // All three programs have to end by themselves with code 0. Waiting here also makes sure that
  // the phones have finished with their folders before Saved opens them.
  EXPECT_EQ(one->Wait(30), 0);
  EXPECT_EQ(two->Wait(30), 0);
  EXPECT_EQ(server.Wait(30), 0);
  ASSERT_EQ(finalOne.rfind("final ", 0), 0u) << finalOne;
  // Both phones print the score in the same order, player1's goals first, and not each its own
  // first.
  EXPECT_EQ(finalOne, finalTwo);

  int goals1 = 0, goals2 = 0;
  ASSERT_EQ(std::sscanf(finalOne.c_str(), "final %d:%d", &goals1, &goals2), 2);
  // After "final 2:1" the folder of player1 must hold 2 scored and 1 conceded, and that of player2
  // the reverse.
  EXPECT_EQ(Saved(folder / "player1", saved_state::GoalsScored()), goals1);
  EXPECT_EQ(Saved(folder / "player1", saved_state::GoalsConceded()), goals2);
  // The 4 is the season that BotPhone passes to each phone; a change there has to be made here as
  // well.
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
  // Started after the server because it forwards to the announced port, and before the phones
  // because they connect to it. Declared in this order, the phones are also destroyed first on the
  // way out, while the relay still exists.
  testing::LossyUdpRelay relay(serverPort, {.loss = 0.2, .latency = 0.25, .jitter = 0.1});
  const std::string relayed = "127.0.0.1:" + std::to_string(relay.port());
  // The phones get the relay's address and not the server's, so their whole match goes through the
  // bad link.
  auto one = BotPhone(relayed, folder, "lossy-1", secret, "player1", "sara", "90");
  auto two = BotPhone(relayed, folder, "lossy-1", secret, "player2", "reza", "90");

  std::string finalOne = one->ReadLine();
  std::string finalTwo = two->ReadLine();
  EXPECT_EQ(one->Wait(30), 0);
  EXPECT_EQ(two->Wait(30), 0);
  EXPECT_EQ(server.Wait(30), 0);
  ASSERT_EQ(finalOne.rfind("final ", 0), 0u) << finalOne;
  EXPECT_EQ(finalOne, finalTwo);
  // Half the rate asked for, as the losses are random: with 1000 datagrams relayed more than 100
  // must be lost, where about 200 are expected. A relay that dropped nothing fails this, so the
  // agreement on the score above cannot come from a good link.
  EXPECT_GT(relay.lost(), relay.relayed() / 10) << "the relay dropped too little";
  std::filesystem::remove_all(folder);
}

// Under Agones the server takes its match from the SDK gateway: the phones get in with tokens of
// that match and secret, and the gateway hears Ready, Health and, after the end, Shutdown.
TEST(MatchProcesses, a_fleet_server_plays_the_match_its_allocation_names_and_reports_to_the_sdk) {
  const std::string secret = "fleet per-match secret";
  // Stands in for the SDK gateway: `/gameserver` returns the allocation, and every other request
  // gets an empty JSON object. The requests are recorded and examined at the end.
  testing::LoopbackServer gateway([&](const testing::LoopbackRequest& request) {
    if (request.target != "/gameserver") return testing::LoopbackResponse{.body = "{}"};
    // The state is Allocated from the first answer on, so the server finds its match as soon as it
    // asks. The secret is pasted into the JSON as it is and must therefore hold no quotes or
    // backslashes.
    return testing::LoopbackResponse{
        .body = R"({"object_meta":{"annotations":{"zelvaro.dev/match-id":"fleet-7",)"
                R"("zelvaro.dev/match-secret":")" +
                secret + R"("}},"status":{"state":"Allocated"}})"};
  });
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zelvaro-fleet-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);

  // No match id is given here, and the secret in the environment is a wrong one on purpose: if the
  // server preferred it to the one from the gateway, it would refuse both phones' tokens.
  ChildProcess server({.arguments = {Program("zelvaro-match"), "--port", "0", "--match-seconds",
                                     "3", "--pregame-seconds", "10", "--exit-grace", "1"},
                       .environment = {"AGONES_SDK_HTTP_PORT=" + std::to_string(gateway.port()),
                                       "ZELVARO_MATCH_SECRET=not this one"}});
  const std::string address = ListeningAddress(server);
  if (HasFailure()) return;
  // These tokens carry the id and secret of the annotations, so a match that gets to its final
  // score shows that the server took both from the gateway.
  auto one = BotPhone(address, folder, "fleet-7", secret, "player1", "sara", "60");
  auto two = BotPhone(address, folder, "fleet-7", secret, "player2", "reza", "60");
  std::string finalOne = one->ReadLine();
  std::string finalTwo = two->ReadLine();
  EXPECT_EQ(one->Wait(30), 0);
  EXPECT_EQ(two->Wait(30), 0);
  EXPECT_EQ(server.Wait(30), 0);
  EXPECT_EQ(finalOne.rfind("final ", 0), 0u) << finalOne;
  EXPECT_EQ(finalOne, finalTwo);

  // Read after the server has exited, so no further report can arrive while they are being
  // counted.
  std::vector<testing::LoopbackRequest> reports = gateway.Requests();
  auto count = [&](const std::string& target) {
    return std::count_if(reports.begin(), reports.end(),
                         [&](const auto& request) { return request.target == target; });
  };
  // Ready and Shutdown are reported once in a server's life, while Health repeats for as long as
  // it runs; its number depends on the timing, so only a minimum is asked for.
  EXPECT_EQ(count("/ready"), 1);
  EXPECT_GE(count("/health"), 1);
  EXPECT_EQ(count("/shutdown"), 1);
  // back() of an empty vector is undefined, so the test has to stop here if nothing was reported.
  ASSERT_FALSE(reports.empty());
  // Shutdown must come last: a Health sent after it would show the server still reporting once it
  // had given itself up.
  EXPECT_EQ(reports.back().target, "/shutdown");
  std::filesystem::remove_all(folder);
}

// A lone player's match on a fleet: the allocation names the side the server plays itself, and
// one phone plays the whole match against it.
TEST(MatchProcesses, a_fleet_server_plays_the_bots_side_its_allocation_names_against_one_phone) {
  const std::string secret = "fleet bot secret";
  testing::LoopbackServer gateway([&](const testing::LoopbackRequest& request) {
    if (request.target != "/gameserver") return testing::LoopbackResponse{.body = "{}"};
    // Differs from the allocation of the test above by the bot-side annotation, which gives
    // player2 to the server.
    return testing::LoopbackResponse{
        .body = R"({"object_meta":{"annotations":{"zelvaro.dev/match-id":"fleet-8",)"
                R"("zelvaro.dev/bot-side":"player2","zelvaro.dev/match-secret":")" +
                secret + R"("}},"status":{"state":"Allocated"}})"};
  });
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zelvaro-fleet-bot-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);

  // Neither a match id nor a secret is passed, so the gateway is the only place the server can
  // learn them from.
  ChildProcess server({.arguments = {Program("zelvaro-match"), "--port", "0", "--match-seconds",
                                     "4", "--pregame-seconds", "10", "--exit-grace", "1"},
                       .environment = {"AGONES_SDK_HTTP_PORT=" + std::to_string(gateway.port())}});
  const std::string address = ListeningAddress(server);
  if (HasFailure()) return;
  // The single phone takes player1, the side the annotation leaves free.
  auto phone = BotPhone(address, folder, "fleet-8", secret, "player1", "sara", "60");
  std::string final = phone->ReadLine();
  EXPECT_EQ(phone->Wait(30), 0);
  EXPECT_EQ(server.Wait(30), 0) << "the match ends as any other";
  // There is no second phone to compare the score with, so the form of the line is all that is
  // checked.
  EXPECT_EQ(final.rfind("final ", 0), 0u) << final;
  std::filesystem::remove_all(folder);
}

// The body of a GET of `path` on 127.0.0.1:port, when it answered 200.
std::optional<std::string> HttpGet(int port, const std::string& path) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  // When connecting or writing fails, `answer` stays empty and the status check below turns that
  // into no result.
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    // Under HTTP/1.0 without keep-alive the server closes the connection after its answer, so
    // reading to the end of the stream gives the whole body without looking at a length.
    const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    // The request is a few dozen bytes and is expected to go out in one write; a partial write
    // counts as a failure.
    if (write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
      char buffer[4096];
      // `got` is both the loop condition and the number of bytes to append: 0 is the end of the
      // stream, a negative value an error, and either one ends the loop.
      for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) answer.append(buffer, got);
    }
  }
  close(fd);
  const std::size_t body = answer.find("\r\n\r\n");
  // Accepts either protocol version in the status line, as a server may answer a 1.0 request with
  // 1.1.
  if (answer.rfind("HTTP/1.1 200", 0) != 0 && answer.rfind("HTTP/1.0 200", 0) != 0) return {};
  // The body starts after the blank line that ends the headers; the 4 skips its "\r\n\r\n".
  return answer.substr(body + 4);
}

// Whether `series` is a metric name with an optional label set: name{label="value",...}.
bool IsSeriesName(std::string_view series) {
  // With no brace the position is npos, and the substr below then takes the whole text as the
  // name.
  const std::size_t brace = series.find('{');
  const std::string_view name = series.substr(0, brace);
  const auto nameCharacter = [](char c) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // have. The same goes for isdigit below.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':';
  };
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])) ||
      !std::all_of(name.begin(), name.end(), nameCharacter)) {
    return false;
  }
  // A label set must close at the very end and hold at least one character: "a{}" has 3 characters
  // with the brace at 1, and 3 > 3 is false, while "a{b}" passes with 4 > 3. What stands between
  // the braces is not examined.
  return brace == std::string_view::npos || (series.back() == '}' && series.size() > brace + 2);
}

// Every sample of a Prometheus text exposition by its full series name; a line that is neither a
// comment nor a sample fails the test. The library's own summary shows "Nan" before its first
// scrape.
std::map<std::string, double> ParseExposition(const std::string& text) {
  std::map<std::string, double> series;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // Just these two kinds of comment are skipped. Any other line starting with "#" is tested as a
    // sample and fails on its name.
    if (line.empty() || line.rfind("# HELP ", 0) == 0 || line.rfind("# TYPE ", 0) == 0) continue;
    // Splits at the last space because label values may contain spaces: `a{b="x y"} 3` gives the
    // series `a{b="x y"}` and the value 3. A line with a timestamp after its value is refused,
    // since the value would then be left in the series name.
    const std::size_t space = line.rfind(' ');
    const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    // strtod must have used up the whole value, so "1x" is refused while "+Inf" and "Nan" pass.
    // The empty value needs its own check: strtod stops at its start, which is also its end.
    const bool sample = space != std::string::npos && !value.empty() &&
                        end == value.c_str() + value.size() &&
                        IsSeriesName(std::string_view(line).substr(0, space));
    EXPECT_TRUE(sample) << "not Prometheus text: " << line;
    if (sample) series[line.substr(0, space)] = number;
  }
  return series;
}

// A failed request is recorded as a test failure and gives an empty map, so callers can go on
// without a check of their own; a series looked up there with [] reads as 0.
std::map<std::string, double> Scrape(int port) {
  std::optional<std::string> body = HttpGet(port, "/metrics");
  EXPECT_TRUE(body) << "no /metrics on port " << port;
  return ParseExposition(body.value_or(""));
}

// Scrapes until `done` holds, for up to `seconds` of real time; the last scrape.
template <typename Done>
std::map<std::string, double> ScrapeUntil(int port, double seconds, Done done) {
  // The steady clock does not jump when the host's time of day is set.
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::map<std::string, double> series = Scrape(port);
  // At least one scrape is made, however short the time. The map returned when time runs out does
  // not satisfy `done`, so callers have to check the values again.
  while (!done(series) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    series = Scrape(port);
  }
  return series;
}

TEST(MatchProcesses, metrics_show_the_phones_frames_physics_and_bytes_of_a_running_match) {
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zelvaro-metrics-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  const std::string secret = "metrics per-match secret";
  // Chosen by the test, unlike the match port, because the server's first line announces the match
  // port alone.
  const int metricsPort = testing::LoopbackServer::UnusedPort();
  ChildProcess server(
      {.arguments = {Program("zelvaro-match"), "--port", "0", "--match-seconds", "6",
                     "--pregame-seconds", "10", "--exit-grace", "2", "--match-id", "metrics-1",
                     "--metrics-port", std::to_string(metricsPort)},
       .environment = {"ZELVARO_MATCH_SECRET=" + secret}});
  const std::string address = ListeningAddress(server);
  if (HasFailure()) return;
  const std::string players = "zelvaro_match_players_connected";
  const std::string frames = "zelvaro_match_frame_duration_seconds_count";
  const std::string steps = "zelvaro_match_physics_step_duration_seconds_count";
  const std::string sent = "zelvaro_match_sent_bytes_total";
  const std::string received = "zelvaro_match_received_bytes_total";
  // Taken before any phone joins, to show that the page is complete from the start and not built
  // up as things happen.
  std::map<std::string, double> empty = Scrape(metricsPort);
  EXPECT_EQ(empty[players], 0);
  // Checked with contains because [] would insert a missing name with the value 0 and hide that it
  // is absent.
  for (const std::string& name :
       {frames, steps, sent, received,
        std::string(R"(zelvaro_match_frame_duration_seconds_bucket{le="+Inf"})")}) {
    EXPECT_TRUE(empty.contains(name)) << name;
  }

  auto one = BotPhone(address, folder, "metrics-1", secret, "player1", "sara", "60");
  auto two = BotPhone(address, folder, "metrics-1", secret, "player2", "reza", "60");
  // Waits for the server's own count of players; the phones need some time to start and join. This
  // scrape is also the baseline for the growth checked below.
  std::map<std::string, double> joined =
      ScrapeUntil(metricsPort, 20, [&](auto& series) { return series[players] == 2; });
  EXPECT_EQ(joined[players], 2);
  // Waits for the bytes the assertion below asks for too: on a busy host the first scrape that
  // shows growth can come before a second of snapshots went out.
  std::map<std::string, double> later = ScrapeUntil(metricsPort, 5, [&](auto& series) {
    return series[sent] > joined[sent] && series[received] > joined[received] &&
           series[steps] > joined[steps] && series[sent] >= 1000;
  });
  EXPECT_GT(later[frames], joined[frames]);
  EXPECT_GT(later[steps], joined[steps]);
  EXPECT_GT(later[sent], joined[sent]);
  EXPECT_GT(later[received], joined[received]);
  EXPECT_GE(later[sent], 1000) << "a second of snapshots to two phones";

  // The scraping must not disturb the match: it still runs to its final score, and all three
  // programs exit with 0.
  EXPECT_EQ(one->ReadLine().rfind("final ", 0), 0u);
  EXPECT_EQ(two->ReadLine().rfind("final ", 0), 0u);
  EXPECT_EQ(one->Wait(30), 0);
  EXPECT_EQ(two->Wait(30), 0);
  EXPECT_EQ(server.Wait(30), 0);
  std::filesystem::remove_all(folder);
}

TEST(MatchProcesses, a_metrics_address_already_taken_leaves_the_match_open_without_metrics) {
  // Holds the port for the whole test, so the match server's attempt to open its metrics there has
  // to fail.
  testing::LoopbackServer taken([](const testing::LoopbackRequest&) {
    return testing::LoopbackResponse{.body = "not the match server"};
  });
  // Nobody joins this match; a pre-match wait of 1 s and no grace time let it end quickly by
  // itself.
  ChildProcess server({.arguments = {Program("zelvaro-match"), "--port", "0", "--pregame-seconds",
                                     "1", "--exit-grace", "0", "--metrics-port",
                                     std::to_string(taken.port())}});
  // Called for its check alone: the server must announce its match port although the metrics port
  // was refused.
  ListeningAddress(server);
  EXPECT_EQ(server.Wait(20), 0) << "the pre-match wait ends it as any match nobody joined";
}

// A picture asked for a frame the match never reaches: the run ends with the match, fails and
// says why, and writes no file.
TEST(MatchProcesses, a_match_screenshot_past_the_final_whistle_fails_and_writes_nothing) {
  // A match on screen needs a display.
  if (std::system("command -v xvfb-run >/dev/null") != 0) GTEST_SKIP() << "no xvfb-run";
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zelvaro-shot-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string secret = "screenshot per-match secret";
  ChildProcess server(
      {.arguments = {Program("zelvaro-match"), "--port", "0", "--match-seconds", "3",
                     "--pregame-seconds", "10", "--exit-grace", "2", "--match-id", "shot-1"},
       .environment = {"ZELVARO_MATCH_SECRET=" + secret}});
  const std::string address = ListeningAddress(server);
  if (HasFailure()) return;
  // The bot is the opponent; player1 is the windowed client started below.
  auto bot = BotPhone(address, folder, "shot-1", secret, "player2", "reza", "60");
  // BotPhone starts headless phones only, so the token for the client on screen is made here in
  // the same way.
  const std::int64_t expiry = static_cast<std::int64_t>(std::time(nullptr)) + 600;
  const std::filesystem::path picture = folder / "never.png";
  // Frame 100000 is far beyond a 3 s match. xvfb-run provides a virtual display, and -a makes it
  // look for a free display number, so runs side by side do not collide.
  ChildProcess client(
      // The windowed client's display libraries keep allocations to the end: no leak check.
      {.arguments = {"/usr/bin/env", "ASAN_OPTIONS=detect_leaks=0", "xvfb-run", "-a", "-s",
                     "-screen 0 1280x720x24", Program("zelvaro"),
                     "--connect", address, "--side", "player1", "--data-dir",
                     (folder / "player1").string(), "--credential-stdin", "--screenshot",
                     picture.string(), "--size", "640x360", "--frames", "100000"},
       .input = IssueJoinToken({"shot-1", "sara", "player1", expiry}, secret),
       .errorsWithOutput = true});
  bool said = false;
  // Reads until no more lines come instead of stopping at the message, so the client cannot stall
  // on a full output pipe before it exits. `said` stays true once the line was seen, and the
  // merged error output lets the message arrive on either stream.
  while (std::optional<std::string> line = client.ReadLine(60)) {
    said = said || line->find("the match ended before frame 100000") != std::string::npos;
  }
  // The exit code has to tell a script that the picture was not taken, even though the match
  // itself went well.
  EXPECT_EQ(client.Wait(30), 1);
  EXPECT_TRUE(said);
  EXPECT_FALSE(std::filesystem::exists(picture));
  std::filesystem::remove_all(folder);
}

TEST(MatchProcesses, the_server_refuses_a_secret_on_its_command_line) {
  // Other users of a host can read a process's arguments, so the server is expected to end with
  // code 2 and not to start a match with the argument ignored.
  ChildProcess server({.arguments = {Program("zelvaro-match"), "--secret", "visible-to-everyone"}});
  EXPECT_EQ(server.Wait(10), 2);
}

}  // namespace
}  // namespace zelvaro
