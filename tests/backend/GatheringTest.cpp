/*
 * Checks how connections are shared out over I/O threads, first the decision alone and then its
 * effect on a running server. The table feeds NextGathering a state, the load of each thread and a
 * connection count, and compares the state that comes back. The server tests make each answer name
 * the I/O thread that gave it, so a client can see its connection move while it stays open.
 */
#include "backend/http/Gathering.h"
#include "backend/http/HttpServer.h"

#include "tests/backend/RawConnection.h"

#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace zelvaro::backend {
namespace {

TEST(Gathering, spreads_at_once_from_a_saturated_thread_and_gathers_after_quiet_periods) {
  struct Case {
    const char* what;
    Gathering now;
    std::vector<double> busy;
    Gathering next;
    // Rows that leave this out have few connections, so their load alone decides.
    int connections = 4;
  };
  // A Gathering is written as active threads, then quiet periods counted so far. With {4, 1} and
  // four loads of 0.44, the total of 1.76 fits on three threads, so the count goes to 2; at {4, 3}
  // the same load lets a thread go and the count starts again at 0. Connections can hold threads
  // too: 192 are 64 for each of three threads, so the fourth goes, while 193 keep it.
  const Case cases[] = {
      {"one saturated thread gets one more", {1, 0}, {1.0, 0, 0, 0}, {2, 0}},
      {"two saturated threads get as many as their load fills", {2, 0}, {1.0, 0.97, 0, 0}, {3, 0}},
      {"heavy load spreads over all threads at most", {2, 5}, {1.0, 1.0, 0.9, 0.9}, {4, 0}},
      {"saturated on every thread: nothing more to give", {4, 3}, {1, 1, 1, 1}, {4, 0}},
      {"busy below saturation stays", {2, 4}, {0.8, 0.85, 0, 0}, {2, 0}},
      {"a thread to spare counts a quiet period", {4, 1}, {0.44, 0.44, 0.44, 0.44}, {4, 2}},
      {"the last quiet period lets one thread go", {4, 3}, {0.44, 0.44, 0.44, 0.44}, {3, 0}},
      {"a crowded thread keeps the others", {3, 3}, {0.85, 0.1, 0.1}, {3, 0}},
      {"a spare thread whose load the others cannot take stays", {2, 3}, {0.5, 0.49}, {2, 0}},
      {"load still on a thread let go counts", {2, 3}, {0.45, 0.3, 0.3}, {2, 0}},
      {"one thread is the fewest", {1, 3}, {0, 0, 0, 0}, {1, 0}},
      {"an active count beyond the threads is all of them", {9, 3}, {0.1, 0.1, 0.1}, {2, 0}},
      {"many connections stay spread", {4, 3}, {0.3, 0.3, 0.3, 0.3}, {4, 0}, 193},
      {"as many as the threads kept hold gather", {4, 3}, {0.3, 0.3, 0.3, 0.3}, {3, 0}, 192},
      {"many connections arriving spread at once", {1, 2}, {0.2, 0, 0, 0}, {4, 0}, 250},
      {"as many as the threads in use hold stay", {2, 0}, {0.2, 0.2, 0, 0}, {2, 0}, 128},
  };
  for (const Case& c : cases) {
    const Gathering next = NextGathering(c.now, c.busy, {}, c.connections);
    EXPECT_EQ(next.active, c.next.active) << c.what;
    EXPECT_EQ(next.quiet, c.next.quiet) << c.what;
  }
  EXPECT_EQ(NextGathering({3, 2}, {}, {}, 0).active, 3) << "no threads measured: unchanged";
  // The third argument is the share of time each thread waited for a core: 0.6 running and 0.38
  // waiting make 0.98, near enough to full to add a thread.
  EXPECT_EQ(NextGathering({1, 0}, {0.6, 0}, {0.38, 0}, 4).active, 2)
      << "a thread running 60 % and waiting for a core the rest is saturated";
  // The running shares add up to 0.6, which one thread can carry; with the waiting counted in they
  // would be 1.6 and both threads would stay.
  EXPECT_EQ(NextGathering({2, 3}, {0.3, 0.3}, {0.5, 0.5}, 4).active, 1)
      << "waiting for a core is no work to keep a thread for";
}

// Answers "<path>@<I/O thread>"; "/busy" first spends two milliseconds of the thread's CPU.
HttpServer ThreadNamingServer(int io_threads) {
  HttpServerOptions options;
  options.ports = {0};
  options.io_threads = io_threads;
  options.worker_threads = 1;
  // A thread goes after four quiet periods in a row, so coming down from four threads to one takes
  // at least twelve; a short period keeps that far inside the ten-second deadlines below.
  options.gather_every = std::chrono::milliseconds(10);
  return HttpServer(
      options,
      [](const HttpRequest& request, std::size_t io_thread) {
        if (request.path == "/busy") {
          timespec start{}, now{};
          // The thread's CPU clock stands still while the thread is not running, so the loop costs
          // two full milliseconds of work even on a crowded machine.
          clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
          do {
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
          } while ((now.tv_sec - start.tv_sec) * 1000000000L + (now.tv_nsec - start.tv_nsec) <
                   2000000L);
        }
        HttpResponse answer;
        answer.body = request.path + "@" + std::to_string(io_thread);
        return std::optional<HttpResponse>(answer);
      },
      [](const HttpRequest&) { return HttpResponse{}; });
}

// Without an '@' the whole answer comes back, because npos + 1 wraps round to 0; a lost answer is
// therefore not taken for thread "0".
std::string ThreadOf(const std::string& answer) { return answer.substr(answer.find('@') + 1); }

// Four connections asking now and then come to one thread, each answered throughout on the
// connection it opened; four asking without a pause for CPU-heavy answers spread again.
TEST(Gathering, light_load_gathers_connections_on_one_thread_and_saturation_spreads_them) {
  HttpServer server = ThreadNamingServer(4);
  ASSERT_TRUE(server.Start());
  const int port = server.BoundPorts().front();
  std::vector<std::unique_ptr<RawConnection>> phones;
  for (int i = 0; i < 4; ++i) phones.push_back(std::make_unique<RawConnection>(port));

  bool gathered = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!gathered && std::chrono::steady_clock::now() < deadline) {
    std::set<std::string> threads;
    for (int i = 0; i < 4; ++i) {
      const std::string path = "/phone" + std::to_string(i);
      const std::string answer = phones[i]->Get(path);
      ASSERT_EQ(answer.substr(0, answer.find('@')), path) << "a connection was lost on the way";
      threads.insert(ThreadOf(answer));
    }
    // One round must find all four connections on thread 0; a set that also holds another number
    // means that some have not moved yet.
    gathered = threads == std::set<std::string>{"0"};
    // The pause keeps the load light. Asking without a break could keep the threads busy enough to
    // stay in use.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(gathered);

  std::atomic<bool> spread{false};
  std::atomic<bool> lost{false};
  std::vector<std::thread> askers;
  for (int i = 0; i < 4; ++i) {
    // Each asker uses its own connection, so no two threads share one; the flags they do share are
    // atomic.
    askers.emplace_back([&, i] {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!spread && std::chrono::steady_clock::now() < until) {
        const std::string answer = phones[i]->Get("/busy");
        // rfind from position 0 tests whether the answer starts with "/busy@"; anything else, such
        // as an empty answer, counts as a lost connection.
        if (answer.rfind("/busy@", 0) != 0) {
          lost = true;
          return;
        }
        // One answer from another thread is enough, and setting the flag ends the loops of the
        // other askers as well.
        if (ThreadOf(answer) != "0") spread = true;
      }
    });
  }
  for (auto& asker : askers) asker.join();
  EXPECT_FALSE(lost);
  EXPECT_TRUE(spread);
  server.Stop();
}

// A connection changes threads only between requests with nothing more read: requests sent
// together are answered in order, all on the same thread, before it moves.
TEST(Gathering, requests_sent_together_are_answered_in_order_on_one_thread) {
  HttpServer server = ThreadNamingServer(2);
  ASSERT_TRUE(server.Start());
  const int port = server.BoundPorts().front();
  RawConnection first(port), second(port);
  // The test needs the two connections to start on different threads: the second has to have
  // somewhere to move from.
  ASSERT_EQ(first.Get("/a"), "/a@0");
  ASSERT_EQ(second.Get("/b"), "/b@1");

  bool moved = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (int round = 0; !moved && std::chrono::steady_clock::now() < deadline; ++round) {
    const std::string n = std::to_string(round);
    const auto answers = second.Pipeline({"/x" + n, "/y" + n, "/z" + n});
    ASSERT_EQ(answers.size(), 3u);
    // The first answer names the thread for the round, and the other two must match it. The round
    // number in the paths shows up an answer left over from an earlier round.
    const std::string thread = ThreadOf(answers[0]);
    EXPECT_EQ(answers[0], "/x" + n + "@" + thread);
    EXPECT_EQ(answers[1], "/y" + n + "@" + thread);
    EXPECT_EQ(answers[2], "/z" + n + "@" + thread);
    // The second connection started on thread 1, so an answer from thread 0 shows the move.
    moved = thread == "0";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(first.Get("/c"), "/c@0");
  server.Stop();
}

}  // namespace
}  // namespace zelvaro::backend
