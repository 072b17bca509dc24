/*
 * Holds the datagrams sent between the attached transports until the clock reaches their arrival
 * times. Transmit settles loss, duplication and arrival time at the moment of sending, and the
 * receiver later collects its share with Arrived. Endpoint numbers start at 1, so 0 can mean that
 * nobody listens on a port.
 */
#include "net/MemoryNetwork.h"

#include <algorithm>

namespace zelvaro {

MemoryNetwork::MemoryNetwork(Clock clock, std::uint32_t seed)
    : clock_(std::move(clock)), random_(seed) {}

std::uint32_t MemoryNetwork::Attach(MemoryTransport* transport) {
  const std::uint32_t endpoint = next_endpoint_++;
  endpoints_[endpoint] = transport;
  return endpoint;
}

void MemoryNetwork::Detach(std::uint32_t endpoint) {
  StopListening(endpoint);
  endpoints_.erase(endpoint);
  // Only datagrams to the endpoint go; what it sent stays in flight, so its last Close can still
  // arrive.
  std::erase_if(in_flight_,
                [&](const Datagram& datagram) { return datagram.to_endpoint == endpoint; });
}

void MemoryNetwork::Listen(std::uint16_t port, std::uint32_t endpoint) {
  listeners_[port] = endpoint;
}

void MemoryNetwork::StopListening(std::uint32_t endpoint) {
  std::erase_if(listeners_, [&](const auto& entry) { return entry.second == endpoint; });
}

std::uint32_t MemoryNetwork::Listener(std::uint16_t port) const {
  const auto found = listeners_.find(port);
  return found == listeners_.end() ? 0 : found->second;
}

std::uint16_t MemoryNetwork::FreePort() const {
  std::uint16_t port = 40000;
  while (listeners_.contains(port)) ++port;
  return port;
}

void MemoryNetwork::SetCut(std::uint32_t endpoint, bool cut) {
  if (cut) {
    cut_.insert(endpoint);
  } else {
    cut_.erase(endpoint);
  }
}

void MemoryNetwork::Transmit(Datagram datagram) {
  if (cut_.contains(datagram.from) || cut_.contains(datagram.to_endpoint)) return;
  const bool lossy = datagram.kind == Kind::Data || datagram.kind == Kind::Ack;
  // Roll stays below 1, so a loss of 0 drops nothing and a loss of 1 drops every data packet and
  // acknowledgement.
  if (lossy && Roll() < conditions.loss) return;
  const bool twice = lossy && Roll() < conditions.duplicate;
  // Set-up and close get no jitter, so data sent after them never overtakes them.
  const double jitter = lossy ? conditions.jitter : 0;
  datagram.arrival = now() + conditions.latency + Roll() * jitter;
  if (twice) {
    Datagram copy = datagram;
    // The copy rolls its own jitter, so either of the two may arrive first.
    copy.arrival = now() + conditions.latency + Roll() * jitter;
    in_flight_.push_back(std::move(copy));
  }
  in_flight_.push_back(std::move(datagram));
}

std::vector<MemoryNetwork::Datagram> MemoryNetwork::Arrived(std::uint32_t endpoint) {
  const double time = now();
  std::vector<Datagram> arrived;
  std::vector<Datagram> waiting;
  for (auto& datagram : in_flight_) {
    if (datagram.to_endpoint == endpoint && datagram.arrival <= time) {
      // What falls due while the endpoint is cut is removed and lost, not kept for the
      // reconnection.
      if (!cut_.contains(endpoint)) arrived.push_back(std::move(datagram));
    } else {
      waiting.push_back(std::move(datagram));
    }
  }
  in_flight_ = std::move(waiting);
  // Stable, so datagrams with equal arrival times keep their sending order.
  std::stable_sort(arrived.begin(), arrived.end(),
                   [](const Datagram& a, const Datagram& b) { return a.arrival < b.arrival; });
  return arrived;
}

}  // namespace zelvaro
