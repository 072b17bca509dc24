#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace zelvaro::testing {

struct LoopbackRequest {
  std::string method;
  std::string target;  // path and query as sent
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::optional<std::string> Header(std::string_view name) const;  // any case
};

struct LoopbackResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers{};
  std::string body{};
  bool never_answer = false;  // keep the connection open and silent until the server stops
  bool unsized = false;       // no Content-Length: the body ends where the connection closes
};

// A tiny HTTP/1.1 server on 127.0.0.1 and a free port, run by one thread of its own, for tests of
// HTTP clients. Reads one request per connection (Content-Length bodies), answers it from the
// handler and closes the connection.
class LoopbackServer {
 public:
  using Handler = std::function<LoopbackResponse(const LoopbackRequest&)>;

  explicit LoopbackServer(Handler handler);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  std::string Url(std::string_view target) const;
  std::vector<LoopbackRequest> Requests() const;
  std::size_t RequestCount() const;

  // A port on 127.0.0.1 where nothing listens (bound, then released).
  static int UnusedPort();

 private:
  struct Connection {
    int fd;
    std::string received;
    bool answered = false;
  };
  void Run();
  void Accept();
  // False when the connection is finished with and can be closed.
  bool Serve(Connection& connection);
  bool ReadRequest(Connection& connection, LoopbackRequest& request);
  void Answer(int fd, const LoopbackResponse& response);

  Handler handler_;
  int listen_fd_ = -1;
  int wake_fds_[2] = {-1, -1};
  int port_ = 0;
  std::vector<Connection> connections_;
  mutable std::mutex mutex_;
  std::vector<LoopbackRequest> requests_;
  std::thread thread_;
};

}  // namespace zelvaro::testing
