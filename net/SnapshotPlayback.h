#pragma once

#include <deque>

namespace zelvaro {

// A client's playback clock for transform snapshots: the server time at which remote bodies are
// shown. It runs `delay()` behind the moment the newest snapshot would have arrived over the
// fastest path seen lately, where the delay is one snapshot interval plus the measured spread
// of arrival times (jitter), held within [kShortestDelay, kLongestDelay]. So on a steady link
// the next snapshot is nearly always there before it is needed, and on a jittery one the delay
// grows only as far as the jitter asks. The clock never runs backwards: it catches up with a
// changed target by running a little fast or slow, and jumps only when it is far off (the
// first snapshot, or a link that came back after a blackout). All times in seconds.
class SnapshotPlayback {
 public:
  static constexpr double kShortestDelay = 0.04;
  static constexpr double kLongestDelay = 0.25;
  // Seconds of arrivals the jitter and the fastest path are measured over.
  static constexpr double kWindow = 2;
  // Share of arrivals the delay covers; the rest are bridged by extrapolation.
  static constexpr double kCoveredShare = 0.95;
  // Largest change of the clock's rate while it catches up (0.1: 10 % fast or slow).
  static constexpr double kLargestRateChange = 0.1;
  // Gaps between snapshots longer than this are pauses (bodies at rest), not their cadence.
  static constexpr double kLongestCadence = 0.2;
  // Further off than this, the clock jumps to its target.
  static constexpr double kJumpBeyond = 0.5;

  // A snapshot taken at server_time arrived at local time `arrival`.
  void AddArrival(double server_time, double arrival);
  // Advances the clock to local time `now` and returns the server time to show (0 before the
  // first snapshot).
  double Advance(double now);

  bool started() const { return !arrivals_.empty(); }
  // The server time the last Advance returned.
  double time() const { return playback_; }
  // Seconds behind the newest snapshot's fastest arrival, as measured now.
  double delay() const { return delay_; }
  // Spread of the arrival times over the window (covered share), seconds.
  double jitter() const { return jitter_; }

 private:
  struct Arrival {
    double arrival = 0;
    double server_time = 0;
    double transit = 0;  // arrival - server_time: the clock offset plus this packet's delay
  };

  void Measure();

  std::deque<Arrival> arrivals_;
  double fastest_transit_ = 0;
  double interval_ = 0;
  double jitter_ = 0;
  double delay_ = kShortestDelay;
  double playback_ = 0;
  double last_now_ = 0;
  bool running_ = false;
};

}  // namespace zelvaro
