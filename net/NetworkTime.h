#pragma once

namespace zelvaro {

// A client's estimate of the server's network time from ping round trips: each answer gives
// offset = server time + round trip / 2 - local time at arrival; the offset and the round trip
// are smoothed so one slow answer does not jerk the clock.
class NetworkClockEstimate {
 public:
  // Weight of a new sample after the first, 0..1.
  static constexpr double kSmoothing = 0.125;

  // sent and received: local seconds of the ping and of its answer; server: the answer's time.
  void AddSample(double sent, double server, double received);
  bool hasSample() const { return samples_ > 0; }
  // The server's time now, given the local time now.
  double ServerTime(double local_now) const { return local_now + offset_; }
  double roundTrip() const { return round_trip_; }

 private:
  int samples_ = 0;
  double offset_ = 0;
  double round_trip_ = 0;
};

// The network time of the current App: on a server the server's real time since it
// started, in seconds; on a client the estimate of it; 0 without a running network manager.
class NetworkTime {
 public:
  static double time();
  // Smoothed round trip to the server in seconds (0 on a server).
  static double rtt();
};

}  // namespace zelvaro
