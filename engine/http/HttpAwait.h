#pragma once

// Awaiting an HTTP request in a routine:
//
//   auto request = HttpRequest::PostForm(url, {{"ticket", ticket}});
//   request->SetTimeoutSeconds(10);
//   HttpRequest& answer = co_await SendHttp(request);
//   if (answer.outcome() != HttpOutcome::Success) { ... }
//
// A request not yet sent goes out through the current App's client (AppHttpClient.h); one
// already sent elsewhere is only awaited. The routine resumes in the routine stage of the first
// frame after the request ended. If the routine is stopped first (StopCoroutine, its behaviour
// disabled, its object deactivated or destroyed), the request is aborted.

#include <memory>

#include "common/http/HttpRequest.h"
#include "engine/Routine.h"

namespace zelvaro {

class [[nodiscard]] HttpAwait {
 public:
  explicit HttpAwait(std::shared_ptr<HttpRequest> request) : request_(std::move(request)) {}
  HttpAwait(HttpAwait&& other) noexcept = default;
  HttpAwait& operator=(HttpAwait&&) = delete;
  HttpAwait(const HttpAwait&) = delete;
  HttpAwait& operator=(const HttpAwait&) = delete;
  // Destroyed while the request is pending only when the awaiting routine was stopped.
  ~HttpAwait();

  bool await_ready() const noexcept { return request_->IsDone(); }
  void await_suspend(Routine::Handle waiting);
  HttpRequest& await_resume() const noexcept { return *request_; }

 private:
  std::shared_ptr<HttpRequest> request_;
};

inline HttpAwait SendHttp(std::shared_ptr<HttpRequest> request) {
  return HttpAwait(std::move(request));
}

}  // namespace zelvaro
