#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace prometheus {
class Counter;
class Gauge;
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

  // routes: the names of the routes by index; requests no route serves count as "unknown".
  explicit BackendMetrics(const std::vector<std::string>& routes);
  ~BackendMetrics();

  // route: an index into the routes given at construction, or -1.
  void RecordRequest(int route, int status, std::chrono::nanoseconds latency);
  void RecordLaunchFailure();
  void SetSnapshotSource(SnapshotSource source);
  // The whole registry as Prometheus text.
  std::string Scrape();

 private:
  // One route's series. Counters per status are made on first use; a recorded request then
  // touches no lock.
  // The latency histogram is ours, not the library's: its Observe takes a mutex, which every
  // I/O thread answering the same route would queue on.
  static constexpr std::size_t kLatencyBuckets = 12;
  struct RouteSeries {
    std::string name;
    std::array<std::atomic<std::uint64_t>, kLatencyBuckets + 1> latency{};  // the last: +Inf
    std::atomic<std::uint64_t> latencySumNanoseconds{0};
    std::array<std::atomic<prometheus::Counter*>, 500> by_status{};  // status 100 to 599
  };
  void AppendLatency(std::string& text) const;
  prometheus::Counter& CounterFor(RouteSeries& series, int status);

  std::shared_ptr<prometheus::Registry> registry_;
  prometheus::Family<prometheus::Counter>* requests_;
  prometheus::Family<prometheus::Gauge>* tickets_;
  prometheus::Family<prometheus::Gauge>* matches_;
  prometheus::Counter* launch_failures_;
  prometheus::Gauge* pool_in_use_;
  prometheus::Counter* pool_waits_;
  std::mutex mutex_;  // guards making counters and the snapshot source
  std::vector<std::unique_ptr<RouteSeries>> series_;  // by route index, "unknown" last
  SnapshotSource snapshot_;
  long long pool_waits_seen_ = 0;
};

}  // namespace zelvaro::backend
