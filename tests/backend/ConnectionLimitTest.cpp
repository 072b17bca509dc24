#include "backend/http/HttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace zelvaro::backend {
namespace {

// One raw keep-alive connection; reads wait at most a few seconds for the server.
class RawConnection {
 public:
  explicit RawConnection(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawConnection() { close(fd_); }

  // The answer's body, or "" when the server closed the connection instead of answering.
  std::string Get(const std::string& path) {
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n";
    if (!connected_ || send(fd_, request.data(), request.size(), MSG_NOSIGNAL) < 0) return "";
    std::string in;
    for (;;) {
      const auto head = in.find("\r\n\r\n");
      if (head != std::string::npos) {
        const auto length_at = in.find("Content-Length: ");
        const std::size_t length = std::stoul(in.substr(length_at + 16));
        if (in.size() >= head + 4 + length) return in.substr(head + 4, length);
      }
      if (!Readable()) return "";
      char chunk[4096];
      const ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
      if (got <= 0) return "";
      in.append(chunk, static_cast<std::size_t>(got));
    }
  }

  bool Send(const std::string& text) {
    return connected_ && send(fd_, text.data(), text.size(), MSG_NOSIGNAL) ==
                             static_cast<ssize_t>(text.size());
  }

  // True once the server has closed its side.
  bool ClosedByServer() {
    if (!Readable()) return false;
    char byte;
    return recv(fd_, &byte, 1, 0) == 0;
  }

 private:
  bool Readable() {
    pollfd wait{fd_, POLLIN, 0};
    return poll(&wait, 1, 5000) == 1;
  }

  int fd_;
  bool connected_ = false;
};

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
