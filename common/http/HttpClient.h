#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

#include "common/http/HttpRequest.h"

namespace zelvaro {

// Runs HTTP requests side by side without threads of its own: Send starts one, Poll moves every
// request along as far as it can without blocking and ends those that are done. Meant to be
// polled once a frame. TLS certificates and host names are always verified; only http and https
// URLs are followed, redirects included. Not thread-safe: one client per thread.
class HttpClient {
 public:
  // Seconds on some monotonic clock; time-outs are measured on it.
  using Clock = std::function<double()>;

  // Time-outs follow the steady real clock.
  HttpClient();
  // Time-outs follow the given clock (a game loop's real time, or a test's manual clock).
  explicit HttpClient(Clock clock);
  // Outstanding requests end as aborted, without their callbacks: nobody is polling any more.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts the request; it ends in a later Poll (or on Abort). A request is sent once.
  void Send(std::shared_ptr<HttpRequest> request);
  // Never blocks. Completion callbacks run from here.
  void Poll();
  // Blocks until some request has network activity or the time has passed; for loops that have
  // nothing else to do (tools, tests).
  void WaitForActivity(std::chrono::milliseconds longest);
  // Requests sent and not yet ended by a Poll.
  std::size_t ActiveCount() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zelvaro
