#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace prometheus {
class Counter;
class Gauge;
class Histogram;
class Registry;
template <typename T>
class Family;
}  // namespace prometheus

namespace zelvaro::backend {

// What an instance counts for operators, in the Prometheus text format: requests by route and
// status with their latency, the database pool, the queues, the matches and launch failures.
// Recording is a few atomic operations per request; the queue and match gauges are read from
// the database only when scraped.
class BackendMetrics {
 public:
  struct Snapshot {
    std::map<int, long long> tickets_waiting_by_league;
    std::map<std::string, long long> matches_by_state;
    long long pool_in_use = 0;
    long long pool_waits_total = 0;  // since start
  };
  // Called at every scrape to refresh the gauges that live in the database.
  using SnapshotSource = std::function<Snapshot()>;

  BackendMetrics();
  ~BackendMetrics();

  // route: the route's path (and selector), or "unknown" for a path no route serves.
  void RecordRequest(const std::string& route, int status, std::chrono::nanoseconds latency);
  void RecordLaunchFailure();
  void SetSnapshotSource(SnapshotSource source);
  // The whole registry as Prometheus text.
  std::string Scrape();

 private:
  struct RouteSeries {
    prometheus::Histogram* latency = nullptr;
    std::map<int, prometheus::Counter*> by_status;
  };
  RouteSeries& SeriesOf(const std::string& route);

  std::shared_ptr<prometheus::Registry> registry_;
  prometheus::Family<prometheus::Counter>* requests_;
  prometheus::Family<prometheus::Histogram>* latency_;
  prometheus::Family<prometheus::Gauge>* tickets_;
  prometheus::Family<prometheus::Gauge>* matches_;
  prometheus::Counter* launch_failures_;
  prometheus::Gauge* pool_in_use_;
  prometheus::Counter* pool_waits_;
  std::mutex mutex_;  // guards series_ and the snapshot source
  std::map<std::string, RouteSeries, std::less<>> series_;
  SnapshotSource snapshot_;
  long long pool_waits_seen_ = 0;
};

}  // namespace zelvaro::backend
