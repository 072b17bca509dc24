#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "net/Protocol.h"

namespace zelvaro {

class MemoryTransport;

// How the simulated wire treats every packet, in both directions.
struct LinkConditions {
  double loss = 0;       // probability that a data packet or an acknowledgement is lost, 0..1
  double latency = 0;    // seconds one way
  double jitter = 0;     // extra seconds one way, uniform in [0, jitter]; may reorder packets
  double duplicate = 0;  // probability that a packet arrives twice, 0..1
  double retransmitInterval = 0.1;  // seconds before an unacknowledged reliable packet is first
                                    // resent; each further wait doubles (Transport::timeouts)
};

// The in-memory wire between MemoryTransports of one process, for tests and benchmarks: packets
// wait in flight until the injected clock reaches their arrival time, so a manual clock drives
// loss, latency, jitter and duplicates deterministically (seeded). Connection set-up and close
// travel with the latency, without jitter, and are never lost. Transports attached to a network
// must not outlive it.
class MemoryNetwork {
 public:
  using Clock = std::function<double()>;  // seconds

  explicit MemoryNetwork(Clock clock, std::uint32_t seed = 1);

  LinkConditions conditions;

  double now() const { return clock_(); }

  // Cuts an endpoint off (a phone in a tunnel) or reconnects it: while cut, every datagram to or
  // from it is lost, set-up and close included.
  void SetCut(std::uint32_t endpoint, bool cut);

 private:
  friend class MemoryTransport;

  enum class Kind { Connect, Accept, Reject, Close, Data, Ack };
  struct Datagram {
    std::uint32_t from = 0;  // the sending endpoint
    std::uint32_t to_endpoint = 0;
    ConnectionId to_connection = 0;
    Kind kind = Kind::Data;
    Channel channel = Channel::Reliable;
    std::uint64_t sequence = 0;
    bool probe = false;                // Data: a keep-alive probe, acknowledged and not delivered
    std::uint32_t from_endpoint = 0;   // Connect
    ConnectionId from_connection = 0;  // Connect and Accept
    std::vector<std::uint8_t> bytes;
    double arrival = 0;
  };

  std::uint32_t Attach(MemoryTransport* transport);
  void Detach(std::uint32_t endpoint);
  void Listen(std::uint16_t port, std::uint32_t endpoint);
  void StopListening(std::uint32_t endpoint);
  // The endpoint listening on the port, or 0.
  std::uint32_t Listener(std::uint16_t port) const;
  std::uint16_t FreePort() const;
  // Puts the datagram in flight; data and acknowledgements may be lost or duplicated.
  void Transmit(Datagram datagram);
  // Removes and returns, in arrival order, what has arrived for the endpoint by now.
  std::vector<Datagram> Arrived(std::uint32_t endpoint);

  double Roll() { return std::uniform_real_distribution<double>(0, 1)(random_); }

  Clock clock_;
  std::mt19937 random_;
  std::uint32_t next_endpoint_ = 1;
  std::unordered_map<std::uint32_t, MemoryTransport*> endpoints_;
  std::unordered_map<std::uint16_t, std::uint32_t> listeners_;
  std::unordered_set<std::uint32_t> cut_;
  std::vector<Datagram> in_flight_;
};

}  // namespace zelvaro
