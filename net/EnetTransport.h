#pragma once

#include <memory>
#include <unordered_map>

#include "net/Transport.h"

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

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zelvaro
