#include "backend/http/HttpServer.h"

#include "tests/backend/RawConnection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace zelvaro::backend {
namespace {

HttpServer EchoPathServer(int max_connections,
                          std::chrono::seconds idle_timeout = std::chrono::seconds(60)) {
  HttpServerOptions options;
  options.ports = {0};
  options.io_threads = 1;
  options.worker_threads = 1;
  options.max_connections = max_connections;
  options.idle_timeout = idle_timeout;
  return HttpServer(
      options,
      [](const HttpRequest& request, std::size_t) {
        HttpResponse answer;
        answer.body = request.path;
        return std::optional<HttpResponse>(answer);
      },
      [](const HttpRequest&) { return HttpResponse{}; });
}

TEST(ConnectionLimit, at_the_limit_a_new_client_gets_in_and_the_longest_idle_connection_closes) {
  HttpServer server = EchoPathServer(3);
  ASSERT_TRUE(server.Start());
  const int port = server.BoundPorts().front();
  RawConnection oldest(port), middle(port), newest(port);
  ASSERT_EQ(oldest.Get("/a"), "/a");
  ASSERT_EQ(middle.Get("/b"), "/b");
  ASSERT_EQ(newest.Get("/c"), "/c");
  // The oldest was used last of all: the middle one has now been idle longest.
  ASSERT_EQ(oldest.Get("/a2"), "/a2");

  RawConnection late(port);
  EXPECT_EQ(late.Get("/d"), "/d");
  EXPECT_TRUE(middle.ClosedByServer());
  EXPECT_EQ(oldest.Get("/a3"), "/a3");
  EXPECT_EQ(newest.Get("/c2"), "/c2");
  EXPECT_EQ(late.Get("/d2"), "/d2");
  server.Stop();
}

// A client that has just connected may have its first request on the way: it is not closed.
TEST(ConnectionLimit, a_connection_that_has_not_asked_yet_is_never_the_one_closed) {
  HttpServer server = EchoPathServer(2);
  ASSERT_TRUE(server.Start());
  const int port = server.BoundPorts().front();
  RawConnection served(port), other(port);
  ASSERT_EQ(served.Get("/a"), "/a");
  ASSERT_EQ(other.Get("/b"), "/b");
  RawConnection fresh(port);  // at the limit: "served" closes
  EXPECT_TRUE(served.ClosedByServer());
  ASSERT_EQ(other.Get("/b2"), "/b2");  // now "fresh" has waited longest
  RawConnection fresher(port);          // still "other" closes, not the silent "fresh"
  EXPECT_TRUE(other.ClosedByServer());
  EXPECT_EQ(fresh.Get("/c"), "/c");
  EXPECT_EQ(fresher.Get("/d"), "/d");
  server.Stop();
}

TEST(ConnectionLimit, below_the_limit_idle_connections_stay_open) {
  HttpServer server = EchoPathServer(4);
  ASSERT_TRUE(server.Start());
  const int port = server.BoundPorts().front();
  RawConnection first(port), second(port), third(port);
  ASSERT_EQ(first.Get("/1"), "/1");
  ASSERT_EQ(second.Get("/2"), "/2");
  EXPECT_EQ(third.Get("/3"), "/3");
  EXPECT_EQ(first.Get("/1b"), "/1b");
  EXPECT_EQ(second.Get("/2b"), "/2b");
  server.Stop();
}

// Past the idle time the server closes a keep-alive connection that asks nothing more, and one
// whose request stopped halfway; one that keeps asking stays. (A second of real time: the
// server's own clock.)
TEST(IdleTimeout, a_silent_or_stalled_connection_is_closed_and_an_active_one_stays) {
  HttpServer server = EchoPathServer(10, std::chrono::seconds(1));
  ASSERT_TRUE(server.Start());
  const int port = server.BoundPorts().front();
  RawConnection silent(port), stalled(port), active(port);
  ASSERT_EQ(silent.Get("/a"), "/a");
  ASSERT_TRUE(stalled.Send("GET /b HTTP/1.1\r\nHo"));
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1500)) {
    ASSERT_EQ(active.Get("/c"), "/c");
  }
  EXPECT_TRUE(silent.ClosedByServer());
  EXPECT_TRUE(stalled.ClosedByServer());
  EXPECT_EQ(active.Get("/d"), "/d");
  server.Stop();
}

}  // namespace
}  // namespace zelvaro::backend
