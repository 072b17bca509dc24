#pragma once

#include "backend/Clock.h"
#include "backend/Settings.h"
#include "backend/http/HttpMessage.h"
#include "backend/match/MatchLauncher.h"
#include "backend/store/ConnectionPool.h"
#include "backend/store/SeasonCache.h"
#include "backend/store/StatementChannel.h"

#include <functional>
#include <optional>

namespace zelvaro::backend {

class BackendMetrics;

// What the routes share for the life of the server.
struct Services {
  const BackendSettings& settings;
  ConnectionPool& pool;
  const Clock& clock;
  MatchLauncher& launcher;
  BackendMetrics* metrics = nullptr;  // null when metrics are off
  SeasonCache& season;
  // Runs work that may block (a match server's start) on a worker; set once the server runs.
  std::function<void(std::function<void()>)> run_on_worker = {};
  // Answers a request with its route's handler on a worker, as if it had gone there at once
  // (the request stays valid until the Reply is called); set once the server runs.
  std::function<void(const HttpRequest&, Reply)> answer_on_worker = {};
};

// One request's view of the services. The database connection is borrowed on first use, so
// requests that need none (the connectivity probe) never wait for one. A request read on an
// I/O thread that has a connection of its own uses that one instead of the pool's; one that has
// a statement channel instead may send single statements on it, and must not use db().
class RequestContext {
 public:
  explicit RequestContext(Services& services, Connection* own = nullptr,
                          StatementChannel* channel = nullptr,
                          StatementChannel* durable_channel = nullptr)
      : services_(services), own_(own), channel_(channel), durable_channel_(durable_channel) {}
  ~RequestContext() {
    if (lease_ && defer_commits_) (**lease_).DeferCommits(false);
  }
  RequestContext(const RequestContext&) = delete;
  RequestContext& operator=(const RequestContext&) = delete;

  Connection& db() {
    if (own_) return *own_;
    if (!lease_) {
      lease_.emplace(services_.pool.Acquire());
      if (defer_commits_) (**lease_).DeferCommits(true);
    }
    return **lease_;
  }
  // The request is answered only after its writes are stored, by whoever calls
  // AfterCommits: its commits need not wait for that (see Connection::DeferCommits).
  void DeferCommits() { defer_commits_ = true; }
  // Calls `done` once the writes whose commits were deferred are stored; false when none waits.
  bool AfterCommits(Connection::WriteDone done) {
    return lease_ && (**lease_).AfterCommits(std::move(done));
  }
  // Whether db() answers without waiting for the pool: reads on it do not hand the request to
  // another thread.
  bool has_own_connection() const { return own_ != nullptr; }
  // The I/O thread's channel; null on a worker and where the I/O thread has a connection. Its
  // commits do not wait for the disk: for reads and for state the phones send again.
  StatementChannel* channel() const { return channel_; }
  // Beside it, the channel whose commits wait for the disk: for what is stored for good.
  StatementChannel* durable_channel() const { return durable_channel_; }
  const BackendSettings& settings() const { return services_.settings; }
  std::int64_t now() const { return services_.clock.NowMilliseconds(); }
  MatchLauncher& launcher() { return services_.launcher; }
  SeasonCache& season() { return services_.season; }
  BackendMetrics* metrics() { return services_.metrics; }
  // For work that runs after the request's context is gone (a write handed to the writer).
  Services& services() { return services_; }

 private:
  Services& services_;
  Connection* own_;
  StatementChannel* channel_;
  StatementChannel* durable_channel_;
  std::optional<ConnectionPool::Lease> lease_;
  bool defer_commits_ = false;
};

}  // namespace zelvaro::backend
