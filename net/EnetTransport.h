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
  void Poll(std::vector<TransportEvent>& events) override;
  void Flush() override;

  // What ENet put on the wire since the transport started: UDP payloads (ENet's headers
  // included, IP and UDP headers not) and datagrams.
  std::uint64_t sentWireBytes() const;
  std::uint64_t sentDatagrams() const;

  // Milliseconds without an answer before ENet gives a connection up.
  std::uint32_t timeoutMilliseconds = 10000;
  // ENet pings a peer that has acknowledged nothing for this long. What a match sends steadily
  // (snapshots, clock pings and their answers) is unreliable and never acknowledged, so at
  // ENet's own 500 ms each side would ping twice a second and each ping brings an acknowledgement
  // back: four extra datagrams a second each way. A dead peer is still found within this plus
  // the time-out.
  std::uint32_t keepAliveMilliseconds = 3000;

 private:
  struct State;
  void ConfigurePeer(_ENetPeer* peer) const;
  std::unique_ptr<State> state_;
};

}  // namespace zelvaro
