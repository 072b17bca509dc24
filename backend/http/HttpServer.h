#pragma once

#include "backend/http/HttpMessage.h"
#include "common/base/Result.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace boost::asio {
class io_context;
}

namespace zelvaro::backend {

struct HttpServerOptions {
  std::string address = "127.0.0.1";
  std::vector<int> ports = {8080};  // 0 picks a free port
  int io_threads = 2;
  int worker_threads = 4;
  std::size_t max_body_bytes = 64 * 1024;
  std::chrono::seconds idle_timeout{60};
  // Open connections above which the longest idle keep-alive ones are closed to make room;
  // 0: a little below the process's descriptor limit.
  int max_connections = 0;
  // How often the I/O threads' load is measured to gather connections on fewer of them or
  // spread them again (see Gathering.h); 0 leaves each connection on the thread it came in on.
  std::chrono::milliseconds gather_every{50};
};

// Asynchronous HTTP/1.1 server: a few I/O threads hold every keep-alive connection as a
// coroutine, and each request's handler runs on a worker pool so that database calls never
// block the I/O threads. Connections gather on as few I/O threads as their load needs, moving
// between threads only between requests (Gathering.h). Malformed or oversized requests are
// answered 400/413/431 with a JSON error and the connection is closed. Near its connection limit
// the server closes the keep-alive connections idle longest, so that new clients still get in (a
// client reconnects on its next request).
class HttpServer {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;
  // Answers at once on the I/O thread when it can (work that never blocks, or a few short reads
  // on that thread's own resources), or starts work elsewhere that answers later; neither sends
  // the request on to the worker pool. io_thread is the index, below the options' io_threads
  // (at least 1), of the thread it runs on.
  using QuickHandler = std::function<QuickAnswer(const HttpRequest&, std::size_t io_thread)>;

  // A worker's handler that may answer after it returns: it calls the Reply once, before
  // returning or later from another thread.
  using ReplyingHandler = std::function<void(const HttpRequest&, const Reply&)>;

  HttpServer(HttpServerOptions options, QuickHandler quick, Handler handler);
  HttpServer(HttpServerOptions options, QuickHandler quick, ReplyingHandler handler);
  ~HttpServer();

  Result<void> Start();
  // Runs work on the worker pool (work that may block, started from a thread that must not).
  void RunOnWorker(std::function<void()> work);
  // The event loop of an I/O thread (below the options' io_threads, at least 1), for work that
  // runs beside its connections: what waits on it runs on that thread once the server starts.
  boost::asio::io_context& IoContext(std::size_t io_thread);
  // The ports actually listened on, in the order of the options.
  std::vector<int> BoundPorts() const;
  // Graceful shutdown: stops accepting, closes idle keep-alive connections, answers every request
  // already read (closing its connection after the answer) and returns once none is open, or
  // false when limit passed first.
  bool Drain(std::chrono::milliseconds limit);
  // Stops accepting, waits for the answers still to come and for running handlers, and closes
  // connections.
  void Stop();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zelvaro::backend
