/*
 * Runs the built zelvaro-backend program as a child process and checks how it ends on SIGTERM and
 * on SIGKILL. Constructing the helper writes a settings file, forks, and polls until the server
 * answers; the test then talks to it over HTTP and ends it with Terminate or Kill. Where stored
 * state matters, the test opens the SQLite file itself and compares it with what clients were
 * told. For a restart, the first instance is killed and gives up its directory, and a second one
 * is started on the same directory and port.
 */
#include "backend/store/AccountStore.h"
#include "backend/store/ConnectionPool.h"
#include "backend/store/MatchStore.h"
#include "tests/backend/TestClient.h"

#include "tests/support/LoopbackServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

namespace zelvaro::backend::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A real zelvaro-backend process on SQLite with cheap password hashing.
class BackendProcess {
 public:
  // extra_settings: more members of the settings file, each followed by a comma.
  explicit BackendProcess(int drain_seconds, const std::string& extra_settings = "",
                          std::string directory = "", int port = 0)
      : port_(port ? port : zelvaro::testing::LoopbackServer::UnusedPort()), directory_(std::move(directory)) {
    // A directory passed in already holds the database of an earlier instance, which this one
    // carries on with. Otherwise a new one is made; mkdtemp fills in the X characters in place, so
    // the pattern must be a writable array.
    if (directory_.empty()) {
      char pattern[] = "/tmp/zelvaro-shutdown-XXXXXX";
      directory_ = ::mkdtemp(pattern);
    }
    // The stream closes at the end of this statement, so the child finds a complete file. Metrics
    // port 0 lets the system pick a free port, so only the main port has to be agreed on
    // beforehand.
    std::ofstream(directory_ + "/settings.json")
        << "{" << extra_settings << R"("metrics_listen": "127.0.0.1:0", "listen_address": "127.0.0.1", "port": )" << port_
        << R"(, "database": "sqlite:)" << directory_
        << R"(/zelvaro.db", "password_ops": 1, "password_memory": 8192, "drain_seconds": )"
        << drain_seconds << "}";
    const std::string program = std::string(ZELVARO_BINARY_DIR) + "/apps/zelvaro-backend";
    const std::string settings = directory_ + "/settings.json";
    const std::string log = directory_ + "/backend.log";
    pid_ = ::fork();
    // In the child, "w" empties the log and stdout then appends to the same file. execl returns
    // only on failure, and _exit then ends the child without running the exit handlers it copied
    // from the test program.
    if (pid_ == 0) {
      std::freopen(log.c_str(), "w", stderr);
      std::freopen(log.c_str(), "a", stdout);
      ::execl(program.c_str(), program.c_str(), "serve", "--settings", settings.c_str(), nullptr);
      ::_exit(127);
    }
    // Waits for about five seconds at least, 500 tries with 10 ms between them, before giving up.
    // Giving up raises no error here; a test learns of it through Answers().
    for (int i = 0; i < 500 && !Answers(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~BackendProcess() {
    Kill();
    if (owns_directory_) std::filesystem::remove_all(directory_);
  }
  // SIGKILL cannot be caught, so the back-end gets no chance to drain. Waiting for the child
  // afterwards reaps it, so the process is gone when this returns.
  void Kill() {
    // Covers a process that has already ended and a fork that failed. Passing 0 to kill would
    // signal the test's own process group, and -1 every process it may signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
  // The next instance on the same port and database removes the directory instead.
  void HandOver() { owns_directory_ = false; }

  bool Answers() {
    try {
      return TestClient(port_).Get("/ping.txt").status == 200;
    } catch (const std::exception&) {
      return false;  // not listening yet
    }
  }
  // Sends SIGTERM and waits for the exit; returns the exit status and how long it took.
  std::pair<int, double> Terminate() {
    auto sent = Clock::now();
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // The id is spent once waited for; clearing it keeps the destructor from signalling an
    // unrelated process that was given the same number.
    pid_ = 0;
    // Death by a signal is reported as -1, so a crash during the drain cannot pass for a clean
    // exit.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            std::chrono::duration<double>(Clock::now() - sent).count()};
  }
  int port() const { return port_; }
  const std::string& directory() const { return directory_; }

 private:
  int port_;
  std::string directory_;
  pid_t pid_ = 0;
  bool owns_directory_ = true;
};

// Builds the raw request text so that one call is one request on one connection. The name goes
// into the JSON unescaped, so it must hold no quotes or backslashes.
std::string SignUpRequest(const std::string& name) {
  std::string body = R"({"username":")" + name + R"(","phone":"9120000000","password":"secret1"})";
  return "POST /tavrin/zelvaro/account/user_auth.php?set_auth HTTP/1.1\r\nHost: 127.0.0.1\r\n"
         "Content-Type: application/json\r\nConnection: close\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(Shutdown, sigterm_answers_every_request_it_read_and_exits_cleanly) {
  BackendProcess backend(5);
  ASSERT_TRUE(backend.Answers());
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::vector<std::pair<std::string, bool>> outcomes;  // user name, answered
  std::vector<std::thread> clients;
  // The clients sign up without pause so that the signal arrives amid traffic. Names do not
  // repeat: p3x17 is client 3's attempt number 17, counted from 0, so an account found later
  // belongs to one outcome.
  for (int c = 0; c < 24; ++c) {
    clients.emplace_back([&, c] {
      TestClient client(backend.port());
      for (int n = 0; !stop; ++n) {
        std::string name = "p" + std::to_string(c) + "x" + std::to_string(n);
        // One request per connection and no retry: a retried sign-up would hide a lost answer.
        bool answered = false;
        try {
          // rfind from position 0 is a starts-with test. Any status line counts as an answer, an
          // error status included; an empty reply does not.
          answered = client.Raw(SignUpRequest(name)).rfind("HTTP/1.1 ", 0) == 0;
        } catch (const std::exception&) {
          // refused: the server no longer accepts
        }
        std::lock_guard lock(mutex);
        outcomes.emplace_back(name, answered);
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  auto [exit_code, seconds] = backend.Terminate();
  // Clients go on until the process has exited, so attempts made after the signal are covered too.
  // Once they are joined, outcomes can be read without the mutex.
  stop = true;
  for (auto& client : clients) client.join();
  EXPECT_EQ(exit_code, 0);
  EXPECT_LT(seconds, 5.5) << "the drain is bounded by drain_seconds";

  auto pool = ConnectionPool::Open("sqlite:" + backend.directory() + "/zelvaro.db", 1);
  ASSERT_TRUE(pool.ok()) << pool.error().message;
  auto lease = pool.value()->Acquire();
  AccountStore accounts(*lease);
  int answered = 0, refused = 0;
  for (const auto& [name, was_answered] : outcomes) {
    answered += was_answered;
    // Only unanswered names are looked up: an account under one of them would mean the server did
    // the work but lost the reply.
    if (was_answered) continue;
    ++refused;
    auto account = accounts.FindByName(name);
    ASSERT_TRUE(account.ok());
    EXPECT_FALSE(account.value().has_value()) << name << " was created but never answered";
  }
  std::printf("sign-ups answered %d, not accepted after the signal %d\n", answered, refused);
  EXPECT_GT(answered, 0);
}

TEST(Shutdown, idle_keep_alive_connections_do_not_hold_the_exit) {
  BackendProcess backend(5);
  TestClient idle(backend.port());
  ASSERT_EQ(idle.Get("/ping.txt").status, 200);  // the connection now waits, kept alive
  // The drain may take up to 5 seconds here, so an exit within 2 shows that the idle connection
  // did not use it up.
  auto [exit_code, seconds] = backend.Terminate();
  EXPECT_EQ(exit_code, 0);
  EXPECT_LT(seconds, 2.0) << "an idle connection is closed at once, not waited for";
}

// The stand-in match servers sleep; what counts is that they hold nothing of the back-end.
TEST(Shutdown, a_killed_back_end_with_matches_running_restarts_on_its_port_at_once) {
  // exec replaces the shell, so the command line reads exactly "sleep 20". The anchored pattern
  // used below finds it without also matching the shell that runs pgrep. The script makes no use
  // of the trailing port argument.
  const std::string matches = R"("match_program": "/bin/sh", "match_arguments": ["-c", "exec sleep 20", "{port}"],
                                  "match_port_first": 47300, "match_port_last": 47309, )";
  auto first = std::make_unique<BackendProcess>(5, matches);
  ASSERT_TRUE(first->Answers());
  TestClient client(first->port());
  for (const std::string player : {"ava", "ben", "cas", "dan"}) {
    client.PostForm("/mm/join", "player_id=" + player + "&idempotency_key=k&league=1");
  }
  // Joining again with the same idempotency_key is how the test gets the ticket that /mm/wait asks
  // for. One player of each pair is enough to bring up both matches.
  for (const std::string player : {"ava", "cas"}) {
    std::string ticket = nlohmann::json::parse(client.PostForm(
        "/mm/join", "player_id=" + player + "&idempotency_key=k&league=1").body)["ticket"];
    client.PostForm("/mm/wait", "player_id=" + player + "&ticket=" + ticket + "&league=1");
  }
  for (int i = 0; i < 100 && std::system("pgrep -f '^sleep 20$' >/dev/null") != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(std::system("[ $(pgrep -f '^sleep 20$' | wc -l) -ge 2 ]"), 0) << "two matches run";
  first->Kill();
  // From here the second instance owns the directory. It is declared later and so destroyed first,
  // killing its process before the files are removed.
  first->HandOver();
  auto killed_at = Clock::now();
  // The constructor returns once the server answers, so the measured time includes its start. If a
  // match still held the listening socket, the new instance could not bind and the polling would
  // run on past the limit.
  BackendProcess second(5, matches, first->directory(), first->port());
  double seconds = std::chrono::duration<double>(Clock::now() - killed_at).count();
  EXPECT_TRUE(second.Answers()) << "the port is free although the matches still run";
  EXPECT_LT(seconds, 1.5);
  // pkill returns 0 only if it matched a process, so this call both ends the sleepers and proves
  // they were still running.
  EXPECT_EQ(std::system("pkill -f '^sleep 20$'"), 0) << "the matches outlived the killed back-end";
}

// Real match servers outlive a killed back-end: nobody joins, so each plays its pre-match wait to
// the end and reports it to the instance that took the port over, which records both ends.
TEST(Shutdown, matches_of_a_killed_back_end_end_by_themselves_and_the_next_instance_records_them) {
  const std::string program = std::string(ZELVARO_BINARY_DIR) + "/apps/zelvaro-match";
  if (!std::filesystem::exists(program)) GTEST_SKIP() << "zelvaro-match is not built";
  // The back-end fills in {port} and {match_id} for each match. The three-second wait keeps the
  // test short while leaving time to kill the back-end before the matches end.
  const std::string matches = R"("match_program": ")" + program +
                              R"(", "match_arguments": ["--port", "{port}", "--match-id", "{match_id}",)"
                              R"( "--pregame-seconds", "3", "--exit-grace", "0"],)"
                              R"( "match_port_first": 47320, "match_port_last": 47329, )";
  auto first = std::make_unique<BackendProcess>(5, matches);
  ASSERT_TRUE(first->Answers());
  TestClient client(first->port());
  for (const std::string player : {"ava", "ben", "cas", "dan"}) {
    client.PostForm("/mm/join", "player_id=" + player + "&idempotency_key=k&league=1");
  }
  std::vector<std::int64_t> ids;
  for (const std::string player : {"ava", "cas"}) {
    std::string ticket = nlohmann::json::parse(client.PostForm(
        "/mm/join", "player_id=" + player + "&idempotency_key=k&league=1").body)["ticket"];
    auto wait = nlohmann::json::parse(
        client.PostForm("/mm/wait", "player_id=" + player + "&ticket=" + ticket + "&league=1").body);
    ASSERT_EQ(wait["matchStatus"], "matched") << wait.dump();
    ids.push_back(wait["matchId"].get<std::int64_t>());
  }
  first->Kill();
  first->HandOver();
  BackendProcess second(5, matches, first->directory(), first->port());
  ASSERT_TRUE(second.Answers());

  auto pool = ConnectionPool::Open("sqlite:" + second.directory() + "/zelvaro.db", 1);
  ASSERT_TRUE(pool.ok()) << pool.error().message;
  // The lease is given back at the end of each call, before the loop sleeps and before the lease
  // further down is acquired. A match that cannot be read counts as not ended.
  const auto ended = [&] {
    auto lease = pool.value()->Acquire();
    MatchStore store(*lease);
    return std::all_of(ids.begin(), ids.end(), [&](std::int64_t id) {
      auto match = store.FindMatch(id);
      return match.ok() && match.value() && match.value()->state == "finished";
    });
  };
  // Polls for ten seconds or more, 500 times 20 ms. Running out is not a failure by itself; the
  // checks below then name the match that is late.
  for (int i = 0; i < 500 && !ended(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  auto lease = pool.value()->Acquire();
  for (std::int64_t id : ids) {
    const MatchRecord match = MatchStore(*lease).FindMatch(id).value().value();
    EXPECT_EQ(match.state, "finished") << "match " << id;
    EXPECT_EQ(match.end_reason, "no_players") << "match " << id;
  }
}

}  // namespace
}  // namespace zelvaro::backend::testing
