/*
 * Counts traffic into lifetime totals and a current window. Update turns that window into rates
 * and starts the next, so the rates stay unchanged between closings.
 */
#include "net/ConnectionStats.h"

namespace zelvaro {

void ConnectionStats::CountIn(std::size_t bytes) {
  total_bytes_in_ += bytes;
  window_bytes_in_ += bytes;
  ++total_packets_in_;
  ++window_packets_in_;
}

void ConnectionStats::CountOut(std::size_t bytes) {
  total_bytes_out_ += bytes;
  window_bytes_out_ += bytes;
  ++total_packets_out_;
  ++window_packets_out_;
}

void ConnectionStats::Update(double now) {
  // A negative start means no window is open yet.
  if (window_start_ < 0) window_start_ = now;
  const double elapsed = now - window_start_;
  if (elapsed < 1.0) return;
  // Divides by the real length: 3000 bytes over 1.5 s give 2000 per second.
  bytes_in_rate_ = static_cast<double>(window_bytes_in_) / elapsed;
  bytes_out_rate_ = static_cast<double>(window_bytes_out_) / elapsed;
  packets_in_rate_ = static_cast<double>(window_packets_in_) / elapsed;
  packets_out_rate_ = static_cast<double>(window_packets_out_) / elapsed;
  window_bytes_in_ = window_bytes_out_ = window_packets_in_ = window_packets_out_ = 0;
  window_start_ = now;
}

}  // namespace zelvaro
