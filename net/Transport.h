#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/base/Result.h"
#include "net/Protocol.h"

namespace zelvaro {

// What a transport reports from Poll, in arrival order.
struct TransportEvent {
  enum class Kind { Connected, Disconnected, Data };
  Kind kind = Kind::Data;
  ConnectionId connection = 0;
  Channel channel = Channel::Reliable;
  std::vector<std::uint8_t> data;  // Data only
};

// How long a transport holds on to a connection whose packets are being lost. A reliable packet
// is sent again after a wait that doubles with each try but never grows past retransmitCap, so a
// run of losses costs at most that long per try; the connection is given up once nothing sent
// reliably has been acknowledged for giveUpAfter; a connection with nothing reliable in flight
// is probed after keepAlive without an acknowledgement, so a dead peer meets that limit too.
// Seconds. The networking layer notices a silent peer much sooner (NetworkServer::
// silenceTimeout); these limits only have to keep a live but lossy link open.
struct LinkTimeouts {
  double retransmitCap = 0.5;
  double giveUpAfter = 10;
  double keepAlive = 3;
};

// Moves packets between one server and its clients, or between one client and its server, on
// two channels (reliable, unreliable). One transport is either a server or a client at a time.
// Everything runs on the caller's thread: nothing happens between calls to Poll.
class Transport {
 public:
  virtual ~Transport() = default;

  // Listens on port() (0 = any free port; port() then tells which one was bound).
  virtual Result<void> StartServer(std::size_t maxConnections) = 0;
  // Starts connecting to port() of the address; a Connected or Disconnected event for the
  // server's connection follows.
  virtual Result<void> StartClient(const std::string& address) = 0;
  // Closes every connection and stops listening. No events are reported for it.
  virtual void Stop() = 0;
  virtual bool active() const = 0;

  // The port to listen on or connect to; a running server reports the port it bound.
  std::uint16_t port() const { return port_; }
  void set_port(std::uint16_t port) { port_ = port; }

  // Queues the bytes; unknown or closed connections are ignored. The transport copies the bytes.
  virtual void Send(ConnectionId connection, Channel channel,
                    std::span<const std::uint8_t> bytes) = 0;
  // Closes the connection after what was queued for it; a Disconnected event for it follows
  // on this side at the next Poll.
  virtual void Disconnect(ConnectionId connection) = 0;
  // Sends what is queued, takes in what arrived, and appends it to events.
  virtual void Poll(std::vector<TransportEvent>& events) = 0;
  // Sends what is queued now instead of at the next Poll.
  virtual void Flush() {}
  // Whether something sent reliably on an open connection still waits for its acknowledgement:
  // what Stop would lose.
  virtual bool Delivering() const = 0;

  // Applies to the connections opened after it is set.
  LinkTimeouts timeouts;

 protected:
  std::uint16_t port_ = 7777;
};

}  // namespace zelvaro
