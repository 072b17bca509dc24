#pragma once

#include <memory>
#include <unordered_map>

#include "net/Transport.h"

struct _ENetPeer;

namespace zelvaro {

// The reliable-UDP transport on ENet: channel 0 reliable, channel 1 unreliable (sequenced).
// ENet's own types stay inside EnetTransport.cpp.
class EnetTransport final : public Transport {
 public:
  EnetTransport();
  ~EnetTransport() override;
  EnetTransport(const EnetTransport&) = delete;
  EnetTransport& operator=(const EnetTransport&) = delete;

  Result<void> StartServer(std::size_t maxConnections) override;
  Result<void> StartClient(const std::string& address) override;
  void Stop() override;
  bool active() const override;
  void Send(ConnectionId connection, Channel channel, std::span<const std::uint8_t> bytes) override;
  void Disconnect(ConnectionId connection) override;
  bool Delivering() const override;
  void Poll(std::vector<TransportEvent>& events) override;
  void Flush() override;

  // What ENet put on the wire since the transport started: UDP payloads (ENet's headers
  // included, IP and UDP headers not) and datagrams.
  std::uint64_t sentWireBytes() const;
  std::uint64_t sentDatagrams() const;
  // What ENet took off the wire since the transport started, counted as sentWireBytes is.
  std::uint64_t receivedWireBytes() const;

  // timeouts (Transport.h) map onto ENet as follows. giveUpAfter is ENet's time-out, minimum and
  // maximum alike. keepAlive is ENet's ping interval: what a match sends steadily (snapshots,
  // moves, keep-alives) is unreliable and never acknowledged, so ENet pings a peer that has
  // acknowledged nothing for this long; at ENet's own 500 ms each side would add four datagrams
  // a second. retransmitCap caps ENet's back-off, which otherwise doubles without end: after a
  // few losses in a row one reliable packet would wait many seconds, holding up every reliable
  // packet behind it, and then end the connection.

 private:
  struct State;
  void ConfigurePeer(_ENetPeer* peer) const;
  void CapRetransmitWaits() const;
  std::unique_ptr<State> state_;
};

}  // namespace zelvaro
