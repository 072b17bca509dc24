#pragma once

#include "backend/Clock.h"
#include "backend/Settings.h"
#include "backend/http/HttpServer.h"
#include "backend/http/RequestContext.h"
#include "backend/http/Router.h"
#include "backend/match/MatchLauncher.h"
#include "backend/metrics/BackendMetrics.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace zelvaro::backend {

// One back-end instance: the database pool, the routes and the HTTP server. Several instances
// may share one PostgreSQL database.
class BackendServer {
 public:
  BackendServer(BackendSettings settings, const Clock& clock, MatchLauncher& launcher);
  ~BackendServer();

  // Opens the database (migrating it) and starts listening.
  Result<void> Start();
  // Graceful shutdown (SIGTERM): stops accepting and answers the requests already read, for up
  // to drain_seconds; false when some were still running then. Stop afterwards.
  bool Drain();
  void Stop();
  // The main port first, then the extra ports.
  std::vector<int> Ports() const;
  // The port "/metrics" is served on; 0 when metrics are off.
  int MetricsPort() const;
  // Ends the matches that stopped instances left launching or running (see
  // MatchStore::SweepStale). A thread of each instance calls it every sweep interval.
  void SweepStaleMatches();

 private:
  void Handle(const HttpRequest& request, const Reply& reply);
  void Record(int route, int status, std::chrono::steady_clock::time_point received_at);
  Result<void> StartMetrics();
  Result<void> OpenIoConnections();
  Result<void> OpenIoChannels();
  void CloseIoChannels();
  BackendMetrics::Snapshot MetricsSnapshot();
  void RecordEnded(std::int64_t match_id, const std::string& state);
  void RunSweeper();
  void StopSweeper();

  BackendSettings settings_;
  const Clock& clock_;
  MatchLauncher& launcher_;
  std::unique_ptr<ConnectionPool> pool_;
  SeasonCache season_;
  std::unique_ptr<Services> services_;
  // One per I/O thread, each used by its thread only; empty for PostgreSQL.
  std::vector<std::unique_ptr<Connection>> io_connections_;
  Router router_;
  std::unique_ptr<HttpServer> http_;
  // Two per I/O thread for PostgreSQL (commits unflushed, and flushed for what is stored for
  // good), driven by its thread; after http_, so that they go before the event loops they wait
  // on.
  std::vector<std::unique_ptr<StatementChannel>> io_channels_;
  std::vector<std::unique_ptr<StatementChannel>> io_durable_channels_;
  bool serving_ = false;  // the I/O threads run
  std::unique_ptr<BackendMetrics> metrics_;  // null when metrics are off
  std::unique_ptr<HttpServer> metrics_http_;
  std::mutex sweeper_mutex_;
  std::condition_variable sweeper_wake_;
  bool sweeper_stopping_ = false;  // guarded by sweeper_mutex_
  std::thread sweeper_;
};

}  // namespace zelvaro::backend
