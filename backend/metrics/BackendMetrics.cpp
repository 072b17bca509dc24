#include "backend/metrics/BackendMetrics.h"

#include <prometheus/counter.h>
#include <prometheus/family.h>
#include <prometheus/gauge.h>
#include <prometheus/histogram.h>
#include <prometheus/registry.h>
#include <prometheus/text_serializer.h>

namespace zelvaro::backend {
namespace {

// From a static answer's fraction of a millisecond to a slow password hash.
const prometheus::Histogram::BucketBoundaries& LatencyBuckets() {
  static const prometheus::Histogram::BucketBoundaries buckets = {
      0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5};
  return buckets;
}

}  // namespace

BackendMetrics::BackendMetrics() : registry_(std::make_shared<prometheus::Registry>()) {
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
}

BackendMetrics::~BackendMetrics() = default;

BackendMetrics::RouteSeries& BackendMetrics::SeriesOf(const std::string& route) {
  auto found = series_.find(route);
  if (found != series_.end()) return found->second;
  RouteSeries& series = series_[route];
  series.latency = &latency_->Add({{"route", route}}, LatencyBuckets());
  return series;
}

void BackendMetrics::RecordRequest(const std::string& route, int status,
                                   std::chrono::nanoseconds latency) {
  prometheus::Counter* counter = nullptr;
  prometheus::Histogram* histogram = nullptr;
  {
    std::lock_guard lock(mutex_);
    RouteSeries& series = SeriesOf(route);
    histogram = series.latency;
    auto& slot = series.by_status[status];
    if (slot == nullptr) {
      slot = &requests_->Add({{"route", route}, {"status", std::to_string(status)}});
    }
    counter = slot;
  }
  counter->Increment();
  histogram->Observe(std::chrono::duration<double>(latency).count());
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
