#pragma once

#include "common/base/Result.h"

#include <chrono>
#include <map>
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

// A value a route needs (a parsed body, the authorised account, a stored row), or the answer
// that refuses the request: its status and reason body, given to the client as it is.
template <typename T>
using OrRefusal = Result<T, HttpResponse>;

}  // namespace zelvaro::backend
