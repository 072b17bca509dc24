#include "backend/metrics/BackendMetrics.h"

#include <prometheus/counter.h>
#include <prometheus/family.h>
#include <prometheus/gauge.h>
#include <prometheus/histogram.h>
#include <prometheus/registry.h>
#include <prometheus/text_serializer.h>

#include <algorithm>

namespace zelvaro::backend {
namespace {

// From a static answer's fraction of a millisecond to a slow password hash.
const prometheus::Histogram::BucketBoundaries& LatencyBuckets() {
  static const prometheus::Histogram::BucketBoundaries buckets = {
      0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5};
  return buckets;
}

}  // namespace

BackendMetrics::BackendMetrics(const std::vector<std::string>& routes)
    : registry_(std::make_shared<prometheus::Registry>()) {
  requests_ = &prometheus::BuildCounter()
                   .Name("zelvaro_http_requests_total")
                   .Help("Requests answered, by route and status")
                   .Register(*registry_);
  latency_ = &prometheus::BuildHistogram()
                  .Name("zelvaro_http_request_duration_seconds")
                  .Help("Time from reading a request to its answer, by route")
                  .Register(*registry_);
  tickets_ = &prometheus::BuildGauge()
                  .Name("zelvaro_tickets_waiting")
                  .Help("Matchmaking tickets waiting, by league")
                  .Register(*registry_);
  matches_ = &prometheus::BuildGauge()
                  .Name("zelvaro_matches")
                  .Help("Matches by state")
                  .Register(*registry_);
  launch_failures_ = &prometheus::BuildCounter()
                          .Name("zelvaro_match_launch_failures_total")
                          .Help("Pairings whose match server could not be started")
                          .Register(*registry_)
                          .Add({});
  pool_in_use_ = &prometheus::BuildGauge()
                      .Name("zelvaro_db_pool_in_use")
                      .Help("Database connections lent out")
                      .Register(*registry_)
                      .Add({});
  pool_waits_ = &prometheus::BuildCounter()
                     .Name("zelvaro_db_pool_waits_total")
                     .Help("Requests that waited for a free database connection")
                     .Register(*registry_)
                     .Add({});
  std::vector<std::string> names = routes;
  names.push_back("unknown");
  for (const std::string& name : names) {
    auto series = std::make_unique<RouteSeries>();
    series->name = name;
    series->latency = &latency_->Add({{"route", name}}, LatencyBuckets());
    series_.push_back(std::move(series));
  }
}

BackendMetrics::~BackendMetrics() = default;

prometheus::Counter& BackendMetrics::CounterFor(RouteSeries& series, int status) {
  const int slot = std::clamp(status, 100, 599) - 100;
  if (prometheus::Counter* counter = series.by_status[slot].load(std::memory_order_acquire)) {
    return *counter;
  }
  std::lock_guard lock(mutex_);
  prometheus::Counter* counter = series.by_status[slot].load(std::memory_order_relaxed);
  if (counter == nullptr) {
    counter = &requests_->Add({{"route", series.name}, {"status", std::to_string(slot + 100)}});
    series.by_status[slot].store(counter, std::memory_order_release);
  }
  return *counter;
}

void BackendMetrics::RecordRequest(int route, int status, std::chrono::nanoseconds latency) {
  const bool known = route >= 0 && route < static_cast<int>(series_.size()) - 1;
  RouteSeries& series = *series_[known ? route : series_.size() - 1];
  CounterFor(series, status).Increment();
  series.latency->Observe(std::chrono::duration<double>(latency).count());
}

void BackendMetrics::RecordLaunchFailure() { launch_failures_->Increment(); }

void BackendMetrics::SetSnapshotSource(SnapshotSource source) {
  std::lock_guard lock(mutex_);
  snapshot_ = std::move(source);
}

std::string BackendMetrics::Scrape() {
  SnapshotSource source;
  {
    std::lock_guard lock(mutex_);
    source = snapshot_;
  }
  if (source) {
    Snapshot snapshot = source();
    for (const auto& [league, count] : snapshot.tickets_waiting_by_league) {
      tickets_->Add({{"league", std::to_string(league)}}).Set(static_cast<double>(count));
    }
    for (const auto& [state, count] : snapshot.matches_by_state) {
      matches_->Add({{"state", state}}).Set(static_cast<double>(count));
    }
    pool_in_use_->Set(static_cast<double>(snapshot.pool_in_use));
    std::lock_guard lock(mutex_);
    if (snapshot.pool_waits_total > pool_waits_seen_) {
      pool_waits_->Increment(static_cast<double>(snapshot.pool_waits_total - pool_waits_seen_));
      pool_waits_seen_ = snapshot.pool_waits_total;
    }
  }
  return prometheus::TextSerializer().Serialize(registry_->Collect());
}

}  // namespace zelvaro::backend
