/*
 * Counts requests, launch failures and database pool waits as they happen, and turns them into
 * Prometheus text on demand. Counters and gauges live in a library registry, while request latency
 * is kept in plain atomics per route and written out by hand after the registry's own text. The
 * constructor makes one series per route plus a last one for unknown routes; that list does not
 * change afterwards, so recording and scraping walk it without a lock. The mutex covers the making
 * of status counters, the snapshot source and the pool-wait total already seen.
 */
#include "backend/metrics/BackendMetrics.h"

#include <prometheus/counter.h>
#include <prometheus/family.h>
#include <prometheus/gauge.h>
#include <prometheus/registry.h>
#include <prometheus/text_serializer.h>

#include <algorithm>
#include <iomanip>
#include <locale>
#include <sstream>

namespace zelvaro::backend {
namespace {

// From a static answer's fraction of a millisecond to a slow password hash.
constexpr std::array<double, 12> kLatencyBounds = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                   0.05,   0.1,   0.25,   0.5,   1,    2.5};
constexpr const char* kLatencyName = "zelvaro_http_request_duration_seconds";

// Seventeen significant digits let a double be read back exactly, so 0.1 is written as
// 0.10000000000000001. The classic locale keeps the decimal point a point whatever the process
// locale is; a comma would break the exposition format.
std::string Number(double value) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << std::setprecision(17) << value;
  return text.str();
}

}  // namespace

BackendMetrics::BackendMetrics(const std::vector<std::string>& routes)
    : registry_(std::make_shared<prometheus::Registry>()) {
  // The families belong to the registry, so the raw pointers stay good as long as registry_ lives.
  requests_ = &prometheus::BuildCounter()
                   .Name("zelvaro_http_requests_total")
                   .Help("Requests answered, by route and status")
                   .Register(*registry_);
  tickets_ = &prometheus::BuildGauge()
                  .Name("zelvaro_tickets_waiting")
                  .Help("Matchmaking tickets waiting, by league")
                  .Register(*registry_);
  matches_ = &prometheus::BuildGauge()
                  .Name("zelvaro_matches")
                  .Help("Matches by state")
                  .Register(*registry_);
  // Adding the empty label set here makes the single series at once, so that it is scraped as 0
  // before the first failure.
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
    // Held by pointer because a series contains atomics, which can be neither copied nor moved
    // when the vector grows.
    auto series = std::make_unique<RouteSeries>();
    series->name = name;
    series_.push_back(std::move(series));
  }
}

BackendMetrics::~BackendMetrics() = default;

prometheus::Counter& BackendMetrics::CounterFor(RouteSeries& series, int status) {
  // An out-of-range status is counted at the nearest end: 404 takes slot 304, while 42 is counted
  // as 100 and 700 as 599.
  const int slot = std::clamp(status, 100, 599) - 100;
  if (prometheus::Counter* counter = series.by_status[slot].load(std::memory_order_acquire)) {
    return *counter;
  }
  std::lock_guard lock(mutex_);
  // Looked up again under the lock, since another thread may have made the counter after the first
  // load. The release store pairs with the acquire load above, so a thread that sees the pointer
  // also sees the finished counter.
  prometheus::Counter* counter = series.by_status[slot].load(std::memory_order_relaxed);
  if (counter == nullptr) {
    counter = &requests_->Add({{"route", series.name}, {"status", std::to_string(slot + 100)}});
    series.by_status[slot].store(counter, std::memory_order_release);
  }
  return *counter;
}

void BackendMetrics::RecordRequest(int route, int status, std::chrono::nanoseconds latency) {
  // The last series is the unknown one. With three routes there are four series: 0 to 2 are known,
  // and -1 or 3 falls to index 3.
  const bool known = route >= 0 && route < static_cast<int>(series_.size()) - 1;
  RouteSeries& series = *series_[known ? route : series_.size() - 1];
  CounterFor(series, status).Increment();
  const double seconds = std::chrono::duration<double>(latency).count();
  // Finds the first bound not below the latency. 3 ms passes 0.0005, 0.001 and 0.0025 and stops at
  // 0.005, index 3; a latency equal to a bound belongs to that bound, and one above 2.5 s lands in
  // the extra last slot.
  std::size_t bucket = 0;
  while (bucket < kLatencyBounds.size() && seconds > kLatencyBounds[bucket]) ++bucket;
  series.latency[bucket].fetch_add(1, std::memory_order_relaxed);
  // A negative duration adds 0, because cast to unsigned it would wrap to a huge sum.
  series.latencySumNanoseconds.fetch_add(static_cast<std::uint64_t>(std::max<std::int64_t>(
                                             latency.count(), 0)),
                                         std::memory_order_relaxed);
}

void BackendMetrics::RecordLaunchFailure() { launch_failures_->Increment(); }

void BackendMetrics::SetSnapshotSource(SnapshotSource source) {
  std::lock_guard lock(mutex_);
  snapshot_ = std::move(source);
}

std::string BackendMetrics::Scrape() {
  SnapshotSource source;
  {
    // The source is copied out and called without the lock, so a slow database read does not hold
    // up a request that needs a new status counter.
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
    // A counter can only go up, so just the growth is added: totals of 5 and then 8 add 5 and then
    // 3. When two scrapes overlap, the one arriving with an older total adds nothing.
    if (snapshot.pool_waits_total > pool_waits_seen_) {
      pool_waits_->Increment(static_cast<double>(snapshot.pool_waits_total - pool_waits_seen_));
      pool_waits_seen_ = snapshot.pool_waits_total;
    }
  }
  std::string text = prometheus::TextSerializer().Serialize(registry_->Collect());
  AppendLatency(text);
  return text;
}

void BackendMetrics::AppendLatency(std::string& text) const {
  // The header sizes the latency array without seeing the bounds, so the two lengths are tied
  // together here.
  static_assert(kLatencyBounds.size() == kLatencyBuckets);
  text += std::string("# HELP ") + kLatencyName + " Time from reading a request to its answer, by route\n";
  text += std::string("# TYPE ") + kLatencyName + " histogram\n";
  for (const auto& series : series_) {
    const std::string label = "route=\"" + series->name + "\"";
    std::uint64_t cumulative = 0;
    for (std::size_t i = 0; i <= kLatencyBounds.size(); ++i) {
      // The slots hold separate counts, but the format wants each bucket to include the lower
      // ones: slots 2, 3, 1 are written as 2, 5, 6.
      cumulative += series->latency[i].load(std::memory_order_relaxed);
      const std::string bound = i < kLatencyBounds.size() ? Number(kLatencyBounds[i]) : "+Inf";
      text += std::string(kLatencyName) + "_bucket{" + label + ",le=\"" + bound + "\"} " +
              std::to_string(cumulative) + "\n";
    }
    const double sum = static_cast<double>(series->latencySumNanoseconds.load()) / 1e9;
    text += std::string(kLatencyName) + "_sum{" + label + "} " + Number(sum) + "\n";
    // The count is the running total rather than a value of its own, so it equals the +Inf bucket
    // even while requests are being recorded.
    text += std::string(kLatencyName) + "_count{" + label + "} " + std::to_string(cumulative) + "\n";
  }
}

}  // namespace zelvaro::backend
