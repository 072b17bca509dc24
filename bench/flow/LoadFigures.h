#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/flow/LoadLoop.h"
#include "bench/flow/LoadPhone.h"

namespace zelvaro::bench {

// The figures of one step: latencies per call kind, errors, and where the phones were.
struct StepFigures {
  int phones = 0;
  double seconds = 0;                                // length of the measured window
  std::vector<std::uint32_t> latencies[kCallKinds];  // microseconds
  std::int64_t errors[kCallKinds] = {};
  std::vector<std::string> errorExamples;
  // Sums over the once-a-second counts, and how many counts were taken.
  double searching = 0, loading = 0, menu = 0, playing = 0, booting = 0;
  double connections = 0;
  int stageCounts = 0;
  int matches = 0;  // phones that entered a match in the window
  double serverCpuPercent = 0;  // the back-end's CPU time over the window, 100 = one core

  void CountStage(Stage stage);
  void Take(const std::vector<LoadSample>& samples, const std::vector<std::string>& examples);
  // One step from the parts of its threads (their stage counts were taken at the same ticks).
  static StepFigures Merge(std::vector<StepFigures>& parts, int threads);

  std::int64_t Calls() const;
  std::int64_t Errors() const;
  // p-th percentile in milliseconds over all kinds (or one).
  double Percentile(double p, int kind = -1) const;
  bool Held(double limitMs) const;
};

void PrintHeader(double limitMs);
void PrintStep(const StepFigures& step, bool held);

}  // namespace zelvaro::bench
