#include "backend/store/AccountStore.h"
#include "backend/store/ConnectionPool.h"
#include "tests/backend/TestClient.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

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

int FreeTcpPort() {
  int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(probe);
  return ntohs(address.sin_port);
}

// A real zelvaro-backend process on SQLite with cheap password hashing.
class BackendProcess {
 public:
  explicit BackendProcess(int drain_seconds) : port_(FreeTcpPort()) {
    char pattern[] = "/tmp/zelvaro-shutdown-XXXXXX";
    directory_ = ::mkdtemp(pattern);
    std::ofstream(directory_ + "/settings.json")
        << R"({"listen_address": "127.0.0.1", "port": )" << port_ << R"(, "database": "sqlite:)"
        << directory_ << R"(/zelvaro.db", "password_ops": 1, "password_memory": 8192,
               "drain_seconds": )" << drain_seconds << "}";
    const std::string program = std::string(ZELVARO_BINARY_DIR) + "/apps/zelvaro-backend";
    const std::string settings = directory_ + "/settings.json";
    const std::string log = directory_ + "/backend.log";
    pid_ = ::fork();
    if (pid_ == 0) {
      std::freopen(log.c_str(), "w", stderr);
      std::freopen(log.c_str(), "a", stdout);
      ::execl(program.c_str(), program.c_str(), "serve", "--settings", settings.c_str(), nullptr);
      ::_exit(127);
    }
    for (int i = 0; i < 500 && !Answers(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~BackendProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    std::filesystem::remove_all(directory_);
  }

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
    pid_ = 0;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            std::chrono::duration<double>(Clock::now() - sent).count()};
  }
  int port() const { return port_; }
  const std::string& directory() const { return directory_; }

 private:
  int port_;
  std::string directory_;
  pid_t pid_ = 0;
};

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
  for (int c = 0; c < 24; ++c) {
    clients.emplace_back([&, c] {
      TestClient client(backend.port());
      for (int n = 0; !stop; ++n) {
        std::string name = "p" + std::to_string(c) + "x" + std::to_string(n);
        // One request per connection and no retry: a retried sign-up would hide a lost answer.
        bool answered = false;
        try {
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
  auto [exit_code, seconds] = backend.Terminate();
  EXPECT_EQ(exit_code, 0);
  EXPECT_LT(seconds, 2.0) << "an idle connection is closed at once, not waited for";
}

}  // namespace
}  // namespace zelvaro::backend::testing
