// The real programs on loopback: a zelvaro-backend with the bot fallback and its process launcher,
// the zelvaro-match it starts, and one headless bot phone (zelvaro --headless --bot) that joins
// with the join token the back-end gave it. The test itself makes the phone's matchmaking,
// readiness and port-lookup calls.
#include "common/base/UrlEncoding.h"
#include "tests/backend/Endpoints.h"
#include "tests/backend/TestClient.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace zelvaro::backend::testing {
namespace {

namespace fs = std::filesystem;

using zelvaro::testing::ChildOptions;
using zelvaro::testing::ChildProcess;
using zelvaro::testing::Eventually;
using zelvaro::testing::Program;
using zelvaro::testing::ReadFile;

// Runs the fallback end to end with child processes. BackendProcess writes the settings, starts a
// back-end and holds the HTTP client that Join, WaitUntilMatched and PortLookup use. The first
// test carries the match id, role and join token from the matched answer through the readiness
// calls and the port lookup into the phone, then looks for the phone's score in the back-end's
// log. The second queues two players and expects them to meet each other. The UDP port must be
// seen taken before the phone starts, since a match can be answered before its server listens.
bool UdpPortTaken(int port) {
  int probe = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  bool taken = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0;
  ::close(probe);
  return taken;
}

// A TCP port nothing listens on now. The back-end is given a fixed port, not 0: it tells its
// match servers where to report their end from the configured port.
// A zelvaro-backend process on SQLite in a fresh folder, with the bot fallback and match servers
// that play 6-second matches and wait 10 s for their players.
class BackendProcess {
 public:
  // Returns once the back-end has logged its serving line, or after 15 s with a failed
  // expectation. The process id in the folder name keeps test runs at the same time apart. Match
  // servers get ten ports from first_port on: 47300 gives 47300 to 47309.
  BackendProcess(const std::string& name, int bot_fallback_seconds, int first_port)
      : folder_(fs::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
    // A folder left behind under the same name would bring its database along, and its old log
    // could already hold the serving line waited for below.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    const fs::path settings = folder_ / "settings.json";
    // The stream is a temporary, closed at the end of this statement, so the settings are wholly
    // on disk before the back-end is started.
    std::ofstream(settings) << DumpJson(Json{
        {"listen_address", "127.0.0.1"},
        {"metrics_listen", "127.0.0.1:0"},
        {"port", zelvaro::testing::LoopbackServer::UnusedPort()},
        {"database", "sqlite:" + (folder_ / "backend.db").string()},
        {"bot_fallback_seconds", bot_fallback_seconds},
        {"match_program", Program("zelvaro-match")},
        {"match_arguments",
         Json::array({"--port", "{port}", "--match-id", "{match_id}", "--match-seconds", "6",
                      "--pregame-seconds", "10", "--exit-grace", "1"})},
        {"match_port_first", first_port},
        {"match_port_last", first_port + 9},
    });
    process_ = std::make_unique<ChildProcess>(ChildOptions{
        .arguments = {Program("zelvaro-backend"), "serve", "--settings", settings.string()},
        .outputFile = log().string(),
        .errorFile = log().string()});
    const std::string serving = "[Backend] serving on 127.0.0.1 port ";
    EXPECT_TRUE(Eventually([&] { return Log().find(serving) != std::string::npos; }, 15)) << Log();
    const std::string text = Log();
    // The number is read right behind the fixed text, and atoi stops at the first character that
    // is not a digit: "port 8123" and a line break give 8123.
    if (auto at = text.find(serving); at != std::string::npos) {
      port_ = std::atoi(text.c_str() + at + serving.size());
    }
    client_ = std::make_unique<TestClient>(port_);
  }
  // The client is let go before the back-end is told to stop. The folder goes last, because the
  // log in it is printed when the process does not exit with 0 within 15 s.
  ~BackendProcess() {
    client_.reset();
    process_->Signal(SIGTERM);
    EXPECT_EQ(process_->Wait(15), 0) << Log();
    process_.reset();
    fs::remove_all(folder_);
  }

  TestClient& client() { return *client_; }
  int port() const { return port_; }
  fs::path log() const { return folder_ / "backend.log"; }
  std::string Log() const { return ReadFile(log()); }
  const fs::path& folder() const { return folder_; }

 private:
  fs::path folder_;
  std::unique_ptr<ChildProcess> process_;
  std::unique_ptr<TestClient> client_;
  // Stays 0 when the serving line was not found. The constructor cannot end a test by itself, so
  // each test asserts on this value before it uses the client.
  int port_ = 0;
};

// What a poll has to send back: player, ticket and league together. The league is kept as text
// because it only goes into forms here.
struct Seat {
  std::string player;
  std::string ticket;
  std::string league;
};

Seat Join(TestClient& client, const std::string& player, const std::string& league) {
  Reply joined = client.PostForm("/mm/join", FormEncode({{"player_id", player},
                                                         {"idempotency_key", player + "-key"},
                                                         {"league", league}}));
  EXPECT_EQ(joined.status, 200) << joined.body;
  return Seat{player, Member(joined, "ticket"), league};
}

// Polls as the phone does, about twice a second, until matched; the last answer.
Json WaitUntilMatched(TestClient& client, const Seat& seat, double seconds) {
  Json answer;
  // The result is dropped on purpose: after a timeout the last answer is returned as it came, and
  // the caller's check of matchStatus reports it.
  Eventually(
      [&] {
        answer = Parse(client.PostForm("/mm/wait", FormEncode({{"player_id", seat.player},
                                                               {"ticket", seat.ticket},
                                                               {"league", seat.league}})));
        return answer["matchStatus"] == "matched";
      },
      seconds);
  return answer;
}

// The id goes out as a JSON string. The answer carries a port while the match can be joined and an
// error once it is over, and the first test relies on both.
Json PortLookup(TestClient& client, std::int64_t match_id) {
  return Parse(
      client.PostJson("/get_port", "{\"match_id\": \"" + std::to_string(match_id) + "\"}"));
}

TEST(BotFallbackProcesses, a_lone_phone_plays_a_whole_match_against_the_servers_bot) {
  if (!fs::exists(Program("zelvaro")) || !fs::exists(Program("zelvaro-match"))) {
    GTEST_SKIP() << "the client and the match server are not built";
  }
  // Ava is alone in the queue, so her polls should turn to matched after the 1 s fallback, well
  // within the 15 s allowed for it.
  BackendProcess backend("zelvaro-botfallback", 1, 47300);
  ASSERT_NE(backend.port(), 0);
  TestClient& client = backend.client();

  Seat ava = Join(client, "ava", "3");
  Json matched = WaitUntilMatched(client, ava, 15);
  ASSERT_EQ(matched["matchStatus"], "matched") << matched.dump() << backend.Log();
  EXPECT_EQ(matched["playerRole"], "player1");
  const std::int64_t match_id = matched["matchId"].get<std::int64_t>();

  Json ready = Parse(
      client.PostForm("/mm/scene_ready.php", FormEncode({{"player_id", "ava"},
                                                         {"ticket", ava.ticket},
                                                         {"match_id", std::to_string(match_id)},
                                                         {"league", "3"}})));
  EXPECT_EQ(ready["bothReady"], true) << "the back-end answers for the bot's side";
  Json arrived = Parse(client.PostJson(
      "/api_matching/api.php",
      DumpJson(Json{{"action", "scene_arrived"}, {"username", "ava"}, {"matchId", match_id}})));
  EXPECT_EQ(arrived["bothArrived"], true);

  const int match_port = PortLookup(client, match_id)["port"].get<int>();
  ASSERT_GE(match_port, 47300);
  ASSERT_TRUE(Eventually([&] { return UdpPortTaken(match_port); }, 15))
      << "nothing listens on UDP port " << match_port << "\n"
      << backend.Log();

  // The join token goes in through standard input, which keeps it out of the argument list that
  // other processes can read. The side is the role from the same answer as the token.
  ChildProcess phone({.arguments = {Program("zelvaro"), "--headless", "--bot", "--connect",
                                    "127.0.0.1:" + std::to_string(match_port), "--side",
                                    matched["playerRole"].get<std::string>(), "--data-dir",
                                    (backend.folder() / "phone").string(), "--username", "ava",
                                    "--season", "1", "--timeout", "60", "--credential-stdin"},
                      .input = matched["joinToken"].get<std::string>(),
                      .errorFile = (backend.folder() / "phone.log").string()});
  // The result is expected as the first line on standard output; what the phone writes to its
  // error stream goes to phone.log instead.
  const std::string final_line = phone.ReadLine();
  EXPECT_EQ(phone.Wait(30), 0) << ReadFile(backend.folder() / "phone.log");
  // No score is negative, so after a line that does not parse, the search for the finished score
  // below cannot succeed by chance.
  int goals1 = -1, goals2 = -1;
  EXPECT_EQ(std::sscanf(final_line.c_str(), "final %d:%d", &goals1, &goals2), 2)
      << final_line << "\n"
      << ReadFile(backend.folder() / "phone.log") << backend.Log();

  // The phone's exit does not show that the back-end has heard of the end yet, so the lookup is
  // repeated. The log is read only afterwards, because the finished line is one of those searched
  // for.
  EXPECT_TRUE(Eventually([&] { return PortLookup(client, match_id)["error"] == "match_over"; }, 15))
      << "the match ends and is recorded like any other\n"
      << backend.Log();
  const std::string log = backend.Log();
  EXPECT_NE(log.find("match " + std::to_string(match_id) + " in league 3 against a bot"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("The bot plays Player2 as "), std::string::npos) << log;
  EXPECT_NE(log.find("match " + std::to_string(match_id) + " finished " + std::to_string(goals1) +
                     ":" + std::to_string(goals2)),
            std::string::npos)
      << "the server reports the score the phone saw\n"
      << log;
  EXPECT_NE(log.find("(league 1, cups 0"), std::string::npos)
      << "the phone's own league (no season markers: 1), not the queue's" << log;
}

TEST(BotFallbackProcesses, two_players_joining_within_the_window_play_each_other) {
  if (!fs::exists(Program("zelvaro-match"))) GTEST_SKIP() << "the match server is not built";
  // The ports 47310 to 47319 do not overlap the range of the first test, so a match server still
  // shutting down there cannot be in the way.
  BackendProcess backend("zelvaro-botpair", 1, 47310);
  ASSERT_NE(backend.port(), 0);
  // Both join before either polls, so ben has company in the queue by the time his first poll
  // could start a bot match. The earlier join is expected to be player1.
  Seat ben = Join(backend.client(), "ben", "2");
  Seat cid = Join(backend.client(), "cid", "2");
  Json ben_wait = WaitUntilMatched(backend.client(), ben, 5);
  Json cid_wait = WaitUntilMatched(backend.client(), cid, 5);
  ASSERT_EQ(ben_wait["matchStatus"], "matched");
  ASSERT_EQ(cid_wait["matchStatus"], "matched");
  EXPECT_EQ(ben_wait["matchId"], cid_wait["matchId"]);
  EXPECT_EQ(ben_wait["playerRole"], "player1");
  EXPECT_EQ(cid_wait["playerRole"], "player2");
  EXPECT_EQ(backend.Log().find("against a bot"), std::string::npos) << backend.Log();
}

}  // namespace
}  // namespace zelvaro::backend::testing
