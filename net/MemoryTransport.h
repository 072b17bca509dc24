#pragma once

#include <map>
#include <set>
#include <unordered_map>

#include "net/MemoryNetwork.h"
#include "net/Transport.h"

namespace zelvaro {

// A transport over a MemoryNetwork. The reliable channel resends unacknowledged packets after
// retransmitInterval, doubling the wait up to timeouts.retransmitCap, and delivers each packet
// once and in order; the unreliable channel drops packets older than the newest one received,
// like ENet's; the unsequenced one delivers each packet that arrives once, in any order. A
// connection is given up, as ENet gives it up, when nothing reliable was
// acknowledged for timeouts.giveUpAfter (a probe goes out after timeouts.keepAlive without an
// acknowledgement). Addresses are ignored: a client reaches the server listening on port() of
// the same network; a server started on port 0 takes a free one.
class MemoryTransport final : public Transport {
 public:
  explicit MemoryTransport(MemoryNetwork& network);
  ~MemoryTransport() override;
  MemoryTransport(const MemoryTransport&) = delete;
  MemoryTransport& operator=(const MemoryTransport&) = delete;

  Result<void> StartServer(std::size_t maxConnections) override;
  Result<void> StartClient(const std::string& address) override;
  void Stop() override;
  bool active() const override { return mode_ != Mode::Stopped; }
  void Send(ConnectionId connection, Channel channel, std::span<const std::uint8_t> bytes) override;
  void Disconnect(ConnectionId connection) override;
  bool Delivering() const override;
  void Poll(std::vector<TransportEvent>& events) override;

  // This transport's place on the network (MemoryNetwork::SetCut).
  std::uint32_t endpoint() const { return endpoint_; }

 private:
  using Datagram = MemoryNetwork::Datagram;
  using Kind = MemoryNetwork::Kind;
  // As ENet's window: an unsequenced packet further behind the newest is dropped.
  static constexpr std::uint64_t kUnsequencedWindow = 1024;
  enum class Mode { Stopped, Server, Client };

  struct Pending {
    std::vector<std::uint8_t> bytes;
    double first_sent = 0;
    double last_sent = 0;
    double wait = 0;  // before the next resend
    bool probe = false;
  };
  struct Arrival {
    std::vector<std::uint8_t> bytes;
    bool probe = false;
  };
  struct Peer {
    std::uint32_t remote_endpoint = 0;
    ConnectionId remote_connection = 0;
    bool established = false;
    bool closing = false;  // closed on this side; flushing its reliable packets
    std::uint64_t next_reliable = 0;
    std::map<std::uint64_t, Pending> unacknowledged;
    std::uint64_t next_delivery = 0;
    std::map<std::uint64_t, Arrival> early;
    // When an acknowledgement last arrived, or the connection opened.
    double last_acknowledged = 0;
    std::uint64_t next_unreliable = 1;
    std::uint64_t newest_unreliable = 0;
    std::uint64_t next_unsequenced = 1;
    // The unsequenced packets received within the last kUnsequencedWindow, to drop duplicates.
    std::set<std::uint64_t> unsequenced_seen;
  };

  void Handle(Datagram& datagram, std::vector<TransportEvent>& events);
  void HandleConnect(const Datagram& datagram, std::vector<TransportEvent>& events);
  void HandleData(Peer& peer, ConnectionId id, Datagram& datagram,
                  std::vector<TransportEvent>& events);
  void Resend(double now, std::vector<TransportEvent>& events);
  void SendReliable(Peer& peer, std::vector<std::uint8_t> bytes, bool probe);
  void Transmit(Datagram datagram);
  void SendControl(const Peer& peer, Kind kind, ConnectionId from_connection);
  void SendAck(const Peer& peer, std::uint64_t sequence);
  static TransportEvent Event(TransportEvent::Kind kind, ConnectionId connection);

  MemoryNetwork& network_;
  std::uint32_t endpoint_;
  Mode mode_ = Mode::Stopped;
  std::size_t max_connections_ = 0;
  ConnectionId next_id_ = 1;
  std::unordered_map<ConnectionId, Peer> peers_;
  std::vector<TransportEvent> local_events_;
};

}  // namespace zelvaro
