/*
 * Collects the figures of one load step, joins the parts of several threads and prints the result
 * as a table row. Each part is filled by counting stages and taking samples; Merge then appends
 * the parts and sorts every latency list. The percentile of a single kind relies on that sort, so
 * figures are read from a merged step. Merge leaves phones, seconds and CPU use at zero, and the
 * rates divide by seconds, so these are filled in before printing.
 */
#include "bench/flow/LoadFigures.h"

#include <algorithm>
#include <cstdio>

namespace zelvaro::bench {

// Adds one phone to the sum of its stage. PrintStep divides by the number of counts: 200 phones
// playing at each of 10 counts sum to 2000 and print as 200.
void StepFigures::CountStage(Stage stage) {
  switch (stage) {
    case Stage::Boot: booting += 1; break;
    case Stage::Menu: menu += 1; break;
    case Stage::Searching: searching += 1; break;
    case Stage::Loading: loading += 1; break;
    case Stage::Playing: playing += 1; break;
  }
}

// A failed call goes into the latencies as well as the errors, so Calls() includes failures and
// timeouts weigh on the percentiles. Samples are appended, so taking the same list twice counts it
// twice.
void StepFigures::Take(const std::vector<LoadSample>& samples,
                       const std::vector<std::string>& examples) {
  for (const LoadSample& sample : samples) {
    latencies[sample.kind].push_back(sample.microseconds);
    if (sample.error) ++errors[sample.kind];
  }
  errorExamples.insert(errorExamples.end(), examples.begin(), examples.end());
}

StepFigures StepFigures::Merge(std::vector<StepFigures>& parts, int threads) {
  StepFigures step;
  for (StepFigures& part : parts) {
    for (int kind = 0; kind < kCallKinds; ++kind) {
      step.latencies[kind].insert(step.latencies[kind].end(), part.latencies[kind].begin(),
                                  part.latencies[kind].end());
      step.errors[kind] += part.errors[kind];
    }
    step.errorExamples.insert(step.errorExamples.end(), part.errorExamples.begin(),
                              part.errorExamples.end());
    step.searching += part.searching;
    step.loading += part.loading;
    step.menu += part.menu;
    step.playing += part.playing;
    step.booting += part.booting;
    step.connections += part.connections;
    step.matches += part.matches;
  }
  // Every thread counted at the same ticks.
  step.stageCounts = threads > 0 ? parts[0].stageCounts : 0;
  for (auto& kind : step.latencies) std::sort(kind.begin(), kind.end());
  return step;
}

std::int64_t StepFigures::Calls() const {
  std::int64_t calls = 0;
  for (const auto& kind : latencies) calls += static_cast<std::int64_t>(kind.size());
  return calls;
}

std::int64_t StepFigures::Errors() const {
  std::int64_t sum = 0;
  for (std::int64_t count : errors) sum += count;
  return sum;
}

// Picks the sample at index p / 100 * n, rounded down and capped at the last one. With 200 samples
// p99 reads index 198, the second largest, and p99.9 reads index 199. No samples give 0.
double StepFigures::Percentile(double p, int kind) const {
  std::vector<std::uint32_t> all;
  if (kind >= 0) {
    all = latencies[kind];
  } else {
    // Lists sorted one by one are not sorted once joined, so the copy is sorted again.
    for (const auto& one : latencies) all.insert(all.end(), one.begin(), one.end());
    std::sort(all.begin(), all.end());
  }
  if (all.empty()) return 0;
  const std::size_t at = std::min(all.size() - 1, static_cast<std::size_t>(p / 100 * all.size()));
  return all[at] / 1000.0;
}

// The error share is compared in whole numbers: of 10000 calls 9 errors hold and 10 do not. Up to
// 1000 calls, a single error fails the step, and so does having no calls.
bool StepFigures::Held(double limitMs) const {
  return Calls() > 0 && Percentile(99) < limitMs && Errors() * 1000 < Calls();
}

void PrintHeader(double limitMs) {
  std::printf(
      "latency: from when the phone meant to send to the whole answer; held: p99 < %.0f "
      "ms and errors < 0.1 %%\n",
      limitMs);
  std::printf("%7s %10s %8s %8s %8s %7s | %9s %8s %7s %9s %8s %6s | %s\n", "phones", "requests/s",
              "p50 ms", "p99 ms", "p99.9 ms", "errors", "searching", "loading", "menu", "matches/s",
              "conns", "cpu %", "held");
}

void PrintStep(const StepFigures& step, bool held) {
  // At least 1, so a step without stage counts prints zeros instead of dividing by zero.
  const double counts = std::max(1, step.stageCounts);
  std::printf("%7d %10.0f %8.2f %8.2f %8.2f %7lld | %9.0f %8.0f %7.0f %9.1f %8.0f %6.0f | %s\n",
              step.phones, step.Calls() / step.seconds, step.Percentile(50), step.Percentile(99),
              step.Percentile(99.9), static_cast<long long>(step.Errors()), step.searching / counts,
              step.loading / counts, (step.menu + step.booting) / counts,
              step.matches / 2.0 / step.seconds, step.connections / counts, step.serverCpuPercent,
              held ? "yes" : "no");
  std::printf("        per call (calls/s p50 p99 errors):");
  for (int kind = 0; kind < kCallKinds; ++kind) {
    if (step.latencies[kind].empty()) continue;
    std::printf(" %s %.0f/s %.1f %.1f %lld;", CallName(kind),
                step.latencies[kind].size() / step.seconds, step.Percentile(50, kind),
                step.Percentile(99, kind), static_cast<long long>(step.errors[kind]));
  }
  std::printf("\n");
  for (std::size_t i = 0; i < step.errorExamples.size() && i < 3; ++i) {
    std::printf("        error: %s\n", step.errorExamples[i].c_str());
  }
  // Output to a file or pipe is buffered; flushing shows each step as soon as it is done.
  std::fflush(stdout);
}

}  // namespace zelvaro::bench
