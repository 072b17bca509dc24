#include "net/SnapshotPlayback.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zelvaro {

void SnapshotPlayback::AddArrival(double server_time, double arrival) {
  if (!arrivals_.empty() && server_time <= arrivals_.back().server_time) return;
  arrivals_.push_back({arrival, server_time, arrival - server_time});
  while (arrivals_.size() > 2 && arrival - arrivals_.front().arrival > kWindow) {
    arrivals_.pop_front();
  }
  Measure();
}

void SnapshotPlayback::Measure() {
  std::vector<double> transits;
  std::vector<double> gaps;
  transits.reserve(arrivals_.size());
  for (std::size_t index = 0; index < arrivals_.size(); ++index) {
    transits.push_back(arrivals_[index].transit);
    if (index > 0) gaps.push_back(arrivals_[index].server_time - arrivals_[index - 1].server_time);
  }
  std::sort(transits.begin(), transits.end());
  fastest_transit_ = transits.front();
  const auto covered = static_cast<std::size_t>(
      std::ceil(kCoveredShare * static_cast<double>(transits.size() - 1)));
  jitter_ = transits[covered] - fastest_transit_;
  // The usual gap between snapshots: a lost one makes a gap twice as long, which the median
  // ignores (and extrapolation bridges); bodies at rest are sent once a second, and such gaps
  // say nothing of the cadence of moving ones.
  std::erase_if(gaps, [](double gap) { return gap > kLongestCadence; });
  if (!gaps.empty()) {
    std::nth_element(gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2),
                     gaps.end());
    interval_ = gaps[gaps.size() / 2];
  }
  delay_ = std::clamp(interval_ + jitter_, kShortestDelay, kLongestDelay);
}

double SnapshotPlayback::Advance(double now) {
  if (arrivals_.empty()) return 0;
  const double target = now - fastest_transit_ - delay_;
  if (!running_ || std::fabs(target - playback_) > kJumpBeyond) {
    running_ = true;
    playback_ = target;
    last_now_ = now;
    return playback_;
  }
  const double elapsed = std::max(0.0, now - last_now_);
  last_now_ = now;
  // Closes the gap to the target in about a second, within the rate limit.
  const double rate =
      1 + std::clamp(target - playback_, -kLargestRateChange, kLargestRateChange);
  playback_ += elapsed * rate;
  return playback_;
}

}  // namespace zelvaro
