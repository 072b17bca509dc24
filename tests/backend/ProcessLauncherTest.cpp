/*
 * Starts real child processes through ProcessLauncher and checks what they receive, how their end
 * is reported and which ports they hold. Most tests run a small shell script in place of the match
 * server; it writes what it sees into a temporary directory, and WaitForFile reads it back. The
 * later tests put a BackendServer in front of the launcher, pair two players over HTTP and follow
 * the match to its server, twice with the real zelvaro-match program. Tests use separate port
 * ranges, and the launcher is declared before the back-end that refers to it, so it is destroyed
 * after it.
 */
#include "backend/BackendServer.h"
#include "backend/match/LauncherChoice.h"
#include "backend/match/ProcessLauncher.h"
#include "backend/store/ConnectionPool.h"
#include "backend/store/MatchStore.h"
#include "common/base/UrlEncoding.h"
#include "tests/backend/Endpoints.h"
#include "tests/backend/TestBackend.h"

#include "tests/support/LoopbackServer.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace zelvaro::backend::testing {
namespace {

// Stands in for the match server: writes what it was given, then behaves as told by its match
// id (an odd id fails at once, an even one runs until stopped or ends cleanly after a while).
class ProcessLauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // literal.
    char pattern[] = "/tmp/zelvaro-launch-XXXXXX";
    directory_ = ::mkdtemp(pattern);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  // The launcher fills in {port} and {match_id}, while the shell itself expands the secret from
  // its environment. The echo comes first, so the file is written whatever `behaviour` does: match
  // 7 on port 47101 writes "secret-seven 47101 7" into match-7. The default range holds four
  // ports, and both ends belong to it.
  ProcessLauncherOptions Options(const std::string& behaviour, int first = 47100, int last = 47103) {
    return ProcessLauncherOptions{
        "127.0.0.1", "/bin/sh",
        {"-c", "echo \"$ZELVARO_MATCH_SECRET {port} {match_id}\" > " + directory_ +
                   "/match-{match_id}; " + behaviour},
        first, last, /*stop_servers_on_exit=*/true, /*report_url=*/""};
  }

  // Real child processes: poll for the file they write, for a bounded time.
  std::string WaitForFile(const std::string& name) {
    // At most 200 waits of 20 ms, about 4 seconds. An empty file counts as not written yet,
    // because the shell creates it before echo fills it. After the last try the result is empty,
    // which fails the caller's comparison.
    for (int i = 0; i < 200; ++i) {
      std::ifstream file(directory_ + "/" + name);
      std::stringstream text;
      text << file.rdbuf();
      if (!text.str().empty()) return text.str();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
  }

  std::string directory_;
};

TEST_F(ProcessLauncherTest, starts_each_match_on_its_own_free_port_with_the_secret_in_its_environment) {
  // Holds the first port of the range as UDP, the kind of socket a match server listens on, until
  // both launches are done.
  int blocker = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(47100);
  ASSERT_EQ(::bind(blocker, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // exec makes the shell become sleep, so the process the launcher knows is the one that runs,
  // with no child of its own left behind when it is stopped.
  ProcessLauncher launcher(Options("exec sleep 30"));
  auto first = launcher.Launch({7, "secret-seven", ""});
  auto second = launcher.Launch({8, "secret-eight", ""});
  ::close(blocker);
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(first.value().port, 47101) << "a port in use is skipped";
  // sleep never binds its port, so a bind check alone would find 47101 free; the launcher must
  // also remember the ports of its running matches.
  EXPECT_EQ(second.value().port, 47102);
  EXPECT_EQ(WaitForFile("match-7"), "secret-seven 47101 7\n");
  EXPECT_EQ(WaitForFile("match-8"), "secret-eight 47102 8\n");
  EXPECT_EQ(launcher.RunningCount(), 2u);
}

TEST_F(ProcessLauncherTest, a_match_against_a_bot_gets_the_bots_side_after_the_arguments) {
  // sh -c SCRIPT WORDS: the words after the script are $0, $1, ...
  ProcessLauncher launcher(ProcessLauncherOptions{
      "127.0.0.1", "/bin/sh",
      {"-c", "echo \"$0 $*\" > " + directory_ + "/match-{match_id}", "{match_id}"},
      47105, 47108, /*stop_servers_on_exit=*/true, /*report_url=*/""});
  // The third field is the bot's side. The id lands in $0 and the added words in $*, which gives
  // "11 --bot-side player2". With an empty side nothing is added, and only the space between the
  // two remains: "12 ".
  ASSERT_TRUE(launcher.Launch({11, "s", "player2"}).ok());
  ASSERT_TRUE(launcher.Launch({12, "s", ""}).ok());
  EXPECT_EQ(WaitForFile("match-11"), "11 --bot-side player2\n");
  EXPECT_EQ(WaitForFile("match-12"), "12 \n");
}

TEST_F(ProcessLauncherTest, reports_a_clean_end_and_a_death_and_frees_the_port) {
  // Before the launcher: its reaping thread reports into them until the launcher is gone.
  std::mutex mutex;
  std::map<std::int64_t, std::string> ended;
  // The exit status depends on the id: 2 % 2 * 3 is 0, a clean end, and 3 % 2 * 3 is 3, a failure.
  // The range has a single port, so the second launch can succeed only after the first match has
  // given it back.
  ProcessLauncher launcher(Options("exit $(( {match_id} % 2 * 3 ))", 47110, 47110));
  launcher.SetEndedCallback([&](std::int64_t match_id, const std::string& state) {
    std::lock_guard lock(mutex);
    ended[match_id] = state;
  });
  // A server leaves the running count before its end is reported.
  auto await_end = [&](std::int64_t match_id) {
    // Up to 250 waits of 20 ms, about 5 seconds. The lock is dropped before each sleep, otherwise
    // the callback could not record the end being waited for. On a timeout it just returns, and
    // the checks after it fail.
    for (int i = 0; i < 250; ++i) {
      {
        std::lock_guard lock(mutex);
        if (ended.count(match_id) > 0 && launcher.RunningCount() == 0) return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  };
  ASSERT_TRUE(launcher.Launch({2, "s", ""}).ok());
  // Needed before the next launch: until match 2 is reaped, the only port is still taken.
  await_end(2);
  auto reused = launcher.Launch({3, "s", ""});
  ASSERT_TRUE(reused.ok()) << "the one port of the range is free again";
  EXPECT_EQ(reused.value().port, 47110);
  await_end(3);
  // Taken only now, because await_end locks the same mutex. Being declared last, it is released
  // before the launcher is destroyed, so a callback cannot block on it then.
  std::lock_guard lock(mutex);
  EXPECT_EQ(ended[2], "exited");
  EXPECT_EQ(ended[3], "died");
}

// The back-end blocks SIGINT and SIGTERM for its sigwait, ignores SIGPIPE, and holds sockets that
// libraries may open without close-on-exec; a match server must see none of that.
TEST_F(ProcessLauncherTest, a_server_inherits_no_descriptor_and_no_blocked_or_ignored_signal) {
  // Opened without SOCK_CLOEXEC, so a plain fork and exec would pass it on. dup2 clears that flag
  // too, so descriptor 50 is just as inheritable.
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  // A number no shell or ls would take for itself.
  ASSERT_EQ(::dup2(listener, 50), 50);
  sigset_t blocked, previous;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGTERM);
  sigaddset(&blocked, SIGINT);
  // A child starts with the signal mask of the thread that creates it, and exec keeps both the
  // mask and ignored signals. So both are set before the launches and put back after them.
  pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  auto previous_hangup = ::signal(SIGHUP, SIG_IGN);
  // Each probe execs, so it sees exactly what the server program would inherit.
  const std::string out = directory_ + "/";
  // The process's session id equals its own pid only if it leads a session of its own, and only
  // then is "own" written. Then ls replaces the shell and lists its open descriptors one per line,
  // so a leaked socket would appear as "50".
  ProcessLauncher launcher(Options(
      "test $(ps -o sid= -p $$) = $$ && echo own > " + out + "session; exec ls /proc/self/fd > " +
      out + "fds"));
  // The signals are read by the launched program itself: a shell would reset some on its own.
  ProcessLauncher reader({"127.0.0.1", "/usr/bin/awk",
                          {"/^Sig(Blk|Ign)/ { print > \"" + out + "signals\" }", "/proc/self/status"},
                          47104, 47105, true, ""});
  auto launched = launcher.Launch({4, "s", ""});
  auto read = reader.Launch({5, "s", ""});
  // Restored before the first ASSERT, which could leave the test early and keep the signals
  // blocked for the tests after it.
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  ::signal(SIGHUP, previous_hangup);
  ASSERT_TRUE(launched.ok() && read.ok());
  EXPECT_EQ(WaitForFile("fds").find("50\n"), std::string::npos) << "the listening socket leaked";
  // Each mask is printed as 16 hexadecimal digits with one bit per signal, so all zeros means
  // nothing blocked and nothing ignored.
  EXPECT_EQ(WaitForFile("signals"), "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n");
  EXPECT_EQ(WaitForFile("session"), "own\n");
  ::close(listener);
  ::close(50);
}

// "ava" and "ben" join `league`; returns what the wait of `waiter` answers.
Json PairTwoPlayers(TestClient& client, const std::string& league, const std::string& waiter) {
  std::map<std::string, std::string> tickets;
  // Both players join before the one wait is sent, so a partner is already there. They use the
  // same key "k", which relies on keys being kept apart by player.
  for (const std::string player : {"ava", "ben"}) {
    tickets[player] = Member(client.PostForm("/mm/join", FormEncode({{"player_id", player},
                                                                      {"idempotency_key", "k"},
                                                                      {"league", league}})),
                             "ticket");
  }
  return Parse(client.PostForm("/mm/wait", FormEncode({{"player_id", waiter},
                                                       {"ticket", tickets[waiter]},
                                                       {"league", league}})));
}

// Returns 0 when the answer has no whole number under "port", so the caller's check fails instead
// of the JSON conversion throwing.
int PortOf(TestClient& client, const std::string& match_id) {
  Json port = Parse(client.PostJson("/get_port", "{\"match_id\": \"" + match_id + "\"}"));
  return port["port"].is_number_integer() ? port["port"].get<int>() : 0;
}

TEST_F(ProcessLauncherTest, a_matched_pair_gets_the_port_of_a_really_started_server) {
  TestDatabase database(Storage::Sqlite);
  BackendSettings settings = DefaultSettings();
  // Port 0 here and below lets the system choose, so tests running side by side do not collide.
  // The real public port is known only after Start(), from Ports().
  settings.metrics_listen = "127.0.0.1:0";
  settings.database = database.url();
  settings.port = 0;
  ManualClock clock;
  ProcessLauncher launcher(Options("exec sleep 30", 47120, 47129));
  BackendServer server(settings, clock, launcher);
  ASSERT_TRUE(server.Start().ok());
  TestClient client(server.Ports().front());
  Json wait = PairTwoPlayers(client, "1", "ava");
  ASSERT_EQ(wait["matchStatus"], "matched");
  const std::string match_id = std::to_string(wait["matchId"].get<long long>());
  std::string started = WaitForFile("match-" + match_id);
  // The script wrote "SECRET PORT ID". The test does not know the secret, so it looks for the
  // rest, with the leading space so that the port is matched from its first digit.
  EXPECT_NE(started.find(" " + std::to_string(PortOf(client, match_id)) + " " + match_id),
            std::string::npos)
      << started;
  EXPECT_EQ(launcher.RunningCount(), 1u);
  server.Stop();
}


// A bind that fails means that someone holds the port. The address is left at zero, meaning every
// interface, so it also collides with a server bound to loopback only. The probe is closed at once
// to leave the port as it was.
bool UdpPortTaken(int port) {
  int probe = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  bool taken = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0;
  ::close(probe);
  return taken;
}

TEST(MatchServerLaunch, a_matched_pair_gets_the_port_the_real_match_server_listens_on) {
  const std::string program = std::string(ZELVARO_BINARY_DIR) + "/apps/zelvaro-match";
  if (!std::filesystem::exists(program)) GTEST_SKIP() << "zelvaro-match is not built";
  TestDatabase database(Storage::Sqlite);
  BackendSettings settings = DefaultSettings();
  settings.metrics_listen = "127.0.0.1:0";
  settings.database = database.url();
  settings.port = 0;
  ManualClock clock;
  // Uses the back-end's default match arguments, so the real program is started with the command
  // line that the settings give it.
  ProcessLauncher launcher({"127.0.0.1", program, settings.match_arguments, 47130, 47139, true, ""});
  BackendServer server(settings, clock, launcher);
  ASSERT_TRUE(server.Start().ok());
  TestClient client(server.Ports().front());
  Json wait = PairTwoPlayers(client, "2", "ben");
  ASSERT_EQ(wait["matchStatus"], "matched");
  const int match_port = PortOf(client, std::to_string(wait["matchId"].get<long long>()));
  // Also rules out the 0 that PortOf returns on failure; binding port 0 succeeds, so the loop
  // below would only time out.
  ASSERT_GE(match_port, 47130);
  bool listening = false;
  // A launch returns before the new process has opened its socket, so the port is polled for up to
  // 250 times 20 ms, about 5 seconds.
  for (int i = 0; i < 250 && !listening; ++i) {
    listening = UdpPortTaken(match_port);
    if (!listening) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(listening) << "nothing listens on UDP port " << match_port;
  EXPECT_EQ(launcher.RunningCount(), 1u);
  server.Stop();
}

// Nobody joins, so the pre-match wait of one second ends the match; its server says so itself.
TEST(MatchServerLaunch, the_real_match_server_reports_its_end_to_the_back_end) {
  const std::string program = std::string(ZELVARO_BINARY_DIR) + "/apps/zelvaro-match";
  if (!std::filesystem::exists(program)) GTEST_SKIP() << "zelvaro-match is not built";
  TestDatabase database(Storage::Sqlite);
  BackendSettings settings = DefaultSettings();
  settings.metrics_listen = "127.0.0.1:0";
  settings.database = database.url();
  // Port 0 will not do here: the report address is built from the settings and given to the
  // launcher before the back-end starts, so the port has to be known already.
  settings.port = zelvaro::testing::LoopbackServer::UnusedPort();
  // The match server is a separate process and sees only the system clock, so the back-end's
  // manual clock starts at the same time, in milliseconds.
  ManualClock clock(static_cast<std::int64_t>(std::time(nullptr)) * 1000);
  std::vector<std::string> arguments = settings.match_arguments;
  // Added after the default arguments: one second of waiting for players, then no delay before the
  // exit.
  for (const char* extra : {"--pregame-seconds", "1", "--exit-grace", "0"}) arguments.push_back(extra);
  ProcessLauncherOptions options{"127.0.0.1", program, arguments, 47140, 47149, true,
                                 MatchReportUrl(settings)};
  ProcessLauncher launcher(options);
  BackendServer server(settings, clock, launcher);
  ASSERT_TRUE(server.Start().ok());
  TestClient client(server.Ports().front());
  Json wait = PairTwoPlayers(client, "3", "ava");
  ASSERT_EQ(wait["matchStatus"], "matched");
  // A connection of the test's own to the same database, so it reads what the back-end stored and
  // not what it answers.
  auto pool = ConnectionPool::Open(database.url(), 1);
  ASSERT_TRUE(pool.ok());
  MatchRecord match;
  // Up to 300 waits of 20 ms, about 6 seconds, which leaves room for the one-second wait, the
  // start of the process and its report.
  for (int i = 0; i < 300 && match.state != "finished"; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Scoped to one pass: the pool has a single connection, so a lease kept over the next Acquire
    // would leave none to hand out.
    auto lease = pool.value()->Acquire();
    match = MatchStore(*lease).FindMatch(wait["matchId"].get<long long>()).value().value();
  }
  EXPECT_EQ(match.state, "finished");
  // The reason tells an end for lack of players from other ways a match can finish.
  EXPECT_EQ(match.end_reason, "no_players");
  EXPECT_EQ(match.score1, 0);
  server.Stop();
}

}  // namespace
}  // namespace zelvaro::backend::testing
