#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace zelvaro::testing {

// A UDP relay on loopback that plays a bad mobile link between clients and one server port:
// every datagram, either way, is lost with probability `loss`, else delivered after `latency`
// plus a uniform extra delay in [0, jitter] (so datagrams may overtake each other). Each client
// address gets its own upstream socket, so the server sees one peer per client. Runs on a
// thread of its own from construction to destruction; seeded, but real time makes it
// nondeterministic.
class LossyUdpRelay {
 public:
  struct Link {
    double loss = 0;     // 0..1, each way
    double latency = 0;  // seconds, each way
    double jitter = 0;   // seconds, each way
  };

  LossyUdpRelay(std::uint16_t serverPort, Link link, std::uint32_t seed = 1);
  ~LossyUdpRelay();
  LossyUdpRelay(const LossyUdpRelay&) = delete;
  LossyUdpRelay& operator=(const LossyUdpRelay&) = delete;

  // Where clients send to instead of the server.
  std::uint16_t port() const { return port_; }
  // Datagrams relayed and lost so far, both ways.
  std::uint64_t relayed() const { return relayed_; }
  std::uint64_t lost() const { return lost_; }

 private:
  void Run(std::uint16_t serverPort, Link link, std::uint32_t seed);

  int front_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> running_{true};
  std::atomic<std::uint64_t> relayed_{0}, lost_{0};
  std::thread thread_;
};

}  // namespace zelvaro::testing
