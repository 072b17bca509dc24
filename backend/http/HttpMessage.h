#pragma once

#include "common/base/Result.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zelvaro::backend {

// A request as the routes see it, free of the HTTP library's types.
struct HttpRequest {
  std::string method;  // "GET", "POST", ...
  std::string path;    // without the query
  std::string query;   // without the "?"
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::string remote_address;
  std::chrono::steady_clock::time_point received_at;  // when its header had been read

  std::string Header(const std::string& lower_name) const {
    auto found = headers.find(lower_name);
    return found == headers.end() ? std::string() : found->second;
  }
};

struct HttpResponse {
  int status = 200;
  std::string content_type = "application/json";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// Sends an answer that was not ready when the request was read; called once, from any thread.
using Reply = std::function<void(HttpResponse)>;
// Starts the work that will answer a request and gives it the Reply to call when done. The
// request stays valid until the Reply is called.
using LaterAnswer = std::function<void(Reply)>;

// What a request read on an I/O thread gets there: its answer, the start of an answer that
// comes later (its work runs elsewhere and the thread goes on with other connections meanwhile),
// or neither, when it has to go on to a worker.
struct QuickAnswer {
  QuickAnswer() = default;
  QuickAnswer(std::optional<HttpResponse> answer) : now(std::move(answer)) {}  // NOLINT: implicit
  explicit QuickAnswer(LaterAnswer start) : later(std::move(start)) {}
  std::optional<HttpResponse> now;
  LaterAnswer later;
};

// A value a route needs (a parsed body, the authorised account, a stored row), or the answer
// that refuses the request: its status and reason body, given to the client as it is.
template <typename T>
using OrRefusal = Result<T, HttpResponse>;

}  // namespace zelvaro::backend
