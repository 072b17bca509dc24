/*
 * Runs many HTTP requests at once on one libcurl multi handle, without threads of its own. Send
 * wraps a request in an HttpTransfer and queues it; the caller must then keep calling Poll, which
 * moves data, completes finished transfers, fails late ones and drops those that are done.
 * WaitForActivity only sleeps until there may be work for Poll. Nothing here locks a client's
 * state, so calls on one client must not overlap.
 */
#include "common/http/HttpClient.h"

#include <algorithm>
#include <cassert>
#include <mutex>
#include <vector>

#include "common/http/HttpTransfer.h"

namespace zelvaro {
namespace {

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void InitialiseCurlOnce() {
  static std::once_flag once;
  // Clients may be created in several threads, and libcurl's global setup must run once, before
  // its other calls.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

class HttpClient::Impl {
 public:
  explicit Impl(Clock clock) : clock_(std::move(clock)) {
    InitialiseCurlOnce();
    multi_ = curl_multi_init();
    assert(multi_ && "HttpClient: libcurl could not allocate a multi handle");
  }

  ~Impl() {
    // Easy handles are detached and their transfers destroyed before the multi handle that drove
    // them is cleaned up.
    for (auto& transfer : transfers_) {
      curl_multi_remove_handle(multi_, transfer->handle());
      transfer->Discard();
    }
    transfers_.clear();
    curl_multi_cleanup(multi_);
  }

  void Send(std::shared_ptr<HttpRequest> request) {
    if (request->IsDone()) return;  // aborted before it was sent
    auto transfer = std::make_unique<HttpTransfer>(std::move(request), clock_());
    if (transfer->set_up() && curl_multi_add_handle(multi_, transfer->handle()) != CURLM_OK) {
      transfer->FailSetup();
    }
    // A transfer that is not set up is stored as well; Poll's loop calls FailSetup on it if its
    // request is still not done.
    transfers_.push_back(std::move(transfer));
  }

  // Callbacks may send or abort other requests, so transfers are walked by index and removed
  // only at the end.
  void Poll() {
    RemoveEnded();  // requests aborted since the last poll stop moving at once
    int running = 0;
    curl_multi_perform(multi_, &running);
    CompleteFinished();
    // Read after CompleteFinished, so a transfer that has just finished is completed even if its
    // time is also up.
    const double now = clock_();
    for (std::size_t i = 0; i < transfers_.size(); ++i) {
      // This reference survives a Send from a callback: the vector may reallocate, but the
      // HttpTransfer behind the unique_ptr stays in place.
      HttpTransfer& transfer = *transfers_[i];
      if (transfer.request()->IsDone()) continue;
      if (!transfer.set_up()) {
        transfer.FailSetup();
      } else if (transfer.TimedOut(now)) {
        transfer.FailTimeout();
      }
    }
    RemoveEnded();
  }

  void WaitForActivity(std::chrono::milliseconds longest) {
    curl_multi_poll(multi_, nullptr, 0, static_cast<int>(longest.count()), nullptr);
  }

  // Leaves out aborted requests, which can remain in transfers_ until the next Poll.
  std::size_t ActiveCount() const {
    return std::count_if(transfers_.begin(), transfers_.end(),
                         [](const auto& transfer) { return !transfer->request()->IsDone(); });
  }

 private:
  void CompleteFinished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      void* owner = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
      // Copied out first, because the message does not outlive curl_multi_remove_handle.
      const CURLcode code = message->data.result;
      auto* transfer = static_cast<HttpTransfer*>(owner);
      curl_multi_remove_handle(multi_, transfer->handle());
      // An earlier callback in this loop may have aborted this request, which must then not be
      // completed too.
      if (!transfer->request()->IsDone()) transfer->Complete(code);
    }
  }

  void RemoveEnded() {
    std::erase_if(transfers_, [this](const std::unique_ptr<HttpTransfer>& transfer) {
      if (!transfer->request()->IsDone()) return false;
      curl_multi_remove_handle(multi_, transfer->handle());
      return true;
    });
  }

  Clock clock_;
  CURLM* multi_ = nullptr;
  std::vector<std::unique_ptr<HttpTransfer>> transfers_;
};

HttpClient::HttpClient() : HttpClient(SteadySeconds) {}
HttpClient::HttpClient(Clock clock) : impl_(std::make_unique<Impl>(std::move(clock))) {}
HttpClient::~HttpClient() = default;

void HttpClient::Send(std::shared_ptr<HttpRequest> request) {
  assert(request && !request->sent() && "HttpClient::Send: a request is sent once");
  impl_->Send(std::move(request));
}

void HttpClient::Poll() {
  impl_->Poll();
}

void HttpClient::WaitForActivity(std::chrono::milliseconds longest) {
  impl_->WaitForActivity(longest);
}

std::size_t HttpClient::ActiveCount() const {
  return impl_->ActiveCount();
}

}  // namespace zelvaro
