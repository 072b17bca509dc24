#pragma once

#include <cstddef>
#include <cstdint>

namespace zelvaro {

// Traffic of one connection, counted in message bytes (transport headers excluded). The rates
// are those of the last whole window of at least one second.
class ConnectionStats {
 public:
  void CountIn(std::size_t bytes);
  void CountOut(std::size_t bytes);
  // Closes the current window once a second has passed since it opened; now in seconds.
  void Update(double now);

  double bytesInPerSecond() const { return bytes_in_rate_; }
  double bytesOutPerSecond() const { return bytes_out_rate_; }
  double packetsInPerSecond() const { return packets_in_rate_; }
  double packetsOutPerSecond() const { return packets_out_rate_; }
  std::uint64_t totalBytesIn() const { return total_bytes_in_; }
  std::uint64_t totalBytesOut() const { return total_bytes_out_; }
  std::uint64_t totalPacketsIn() const { return total_packets_in_; }
  std::uint64_t totalPacketsOut() const { return total_packets_out_; }

 private:
  std::uint64_t total_bytes_in_ = 0, total_bytes_out_ = 0;
  std::uint64_t total_packets_in_ = 0, total_packets_out_ = 0;
  std::uint64_t window_bytes_in_ = 0, window_bytes_out_ = 0;
  std::uint64_t window_packets_in_ = 0, window_packets_out_ = 0;
  double window_start_ = -1;
  double bytes_in_rate_ = 0, bytes_out_rate_ = 0;
  double packets_in_rate_ = 0, packets_out_rate_ = 0;
};

}  // namespace zelvaro
