// What the back-end's metrics add to one request, without the rest of the server: the clock read
// for the latency and BackendMetrics::RecordRequest, from one I/O thread and from several at once
// on the same route (the quick routes' case). Beside metrics-cost.sh, whose whole-server figures
// drown in the machine's noise when other work runs, this gives the nanoseconds to set against a
// request's CPU time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "backend/metrics/BackendMetrics.h"

namespace zelvaro::backend {
namespace {

BackendMetrics& Metrics() {
  static BackendMetrics metrics({"/ping.txt", "/zelvaro/season_number/get_season.php"});
  return metrics;
}

void BM_RecordRequest(benchmark::State& state) {
  BackendMetrics& metrics = Metrics();
  const auto received = std::chrono::steady_clock::now();
  for (auto _ : state) {
    metrics.RecordRequest(0, 200, std::chrono::steady_clock::now() - received);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordRequest)->Threads(1)->Threads(2)->Threads(4)->UseRealTime();

// A scrape of the routes above with a few statuses each, as Prometheus asks every 15 s or so.
void BM_Scrape(benchmark::State& state) {
  BackendMetrics& metrics = Metrics();
  for (int status : {200, 400, 404, 503})
    metrics.RecordRequest(1, status, std::chrono::milliseconds(1));
  std::size_t bytes = 0;
  for (auto _ : state) bytes += metrics.Scrape().size();
  benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_Scrape);

}  // namespace
}  // namespace zelvaro::backend
