#pragma once

// A stand-in back-end on loopback for the road's scenes: each path answers from state the test
// changes between frames, and every request is recorded.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/LoopbackServer.h"

namespace zelvaro::testing {

class FakeBackend {
 public:
  using Answer = std::function<LoopbackResponse(const LoopbackRequest&)>;

  FakeBackend();

  // Replaces the answer of a path (the target without its query).
  void On(const std::string& path, Answer answer);
  void OnJson(const std::string& path, std::string body, int status = 200);
  // Requests whose path is the given one, in arrival order.
  std::vector<LoopbackRequest> RequestsTo(const std::string& path) const;
  std::string Url() const { return server_.Url(""); }
  int port() const { return server_.port(); }

 private:
  LoopbackResponse Serve(const LoopbackRequest& request);
  mutable std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  LoopbackServer server_;
};

// A form body's field, or "" when absent.
std::string FormField(const std::string& body, const std::string& name);

}  // namespace zelvaro::testing
