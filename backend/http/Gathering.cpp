#include "backend/http/Gathering.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zelvaro::backend {

Gathering NextGathering(const Gathering& now, const std::vector<double>& busy,
                        const std::vector<double>& waiting, int connections,
                        const GatheringRules& rules) {
  const int threads = static_cast<int>(busy.size());
  if (threads == 0) return now;
  const int active = std::clamp(now.active, 1, threads);
  const double load = std::accumulate(busy.begin(), busy.end(), 0.0);
  const auto first = busy.begin();
  const auto end = first + active;
  bool saturated = false;
  for (int i = 0; i < active; ++i) {
    const double waited = static_cast<std::size_t>(i) < waiting.size() ? waiting[i] : 0.0;
    saturated = saturated || busy[i] + waited >= rules.saturated;
  }
  // Many connections are spread as they always were, whatever their load: every thread in use
  // holds at most most_connections.
  const int least = std::clamp((connections + rules.most_connections - 1) / rules.most_connections,
                               1, threads);
  if (active < least) return {least, 0};
  if (saturated) {
    if (active == threads) return {active, 0};
    // A saturated thread hides how much more its connections would ask: one more thread at
    // least, or as many as the load measured fills.
    const int needed = static_cast<int>(std::ceil(load / rules.fill));
    return {std::min(threads, std::max(active + 1, needed)), 0};
  }
  // One thread at a time, and only while none is near saturation: a thread busy with work
  // that does not move with connections (the accepting one, say) stays busy after a gathering,
  // and letting several threads go at once would pile their load onto the rest.
  const bool one_to_spare = active > 1 && *std::min_element(first, end) < rules.spare &&
                            *std::max_element(first, end) < rules.crowded &&
                            load <= rules.fill * (active - 1) &&
                            connections <= rules.most_connections * (active - 1);
  if (!one_to_spare) return {active, 0};
  if (now.quiet + 1 < rules.quiet_periods) return {active, now.quiet + 1};
  return {active - 1, 0};
}

}  // namespace zelvaro::backend
