#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <string>

#include "net/ConnectionStats.h"
#include "net/Protocol.h"
#include "net/SnapshotSender.h"
#include "net/Stream.h"
#include "net/Transport.h"

namespace zelvaro {

class GameObject;

// One end of a link as the networking layer sees it: on a server one per client, on a client
// the one to its server. Owned by the server or client that made it; handlers get it by
// reference and must not keep it past the disconnect moment.
class NetworkConnection {
 public:
  // Without a transport the connection is detached: it counts what is sent and sends nothing
  // (for feeding a role's handlers directly).
  NetworkConnection(Transport* transport, ConnectionId id) : transport_(transport), id_(id) {}

  ConnectionId connectionId() const { return id_; }
  // Disconnect was called; what still arrives from it is ignored.
  bool isClosing() const { return closing_; }

  // Passed the authenticator (server side) or was accepted by the server (client side).
  bool isAuthenticated = false;
  // Has asked for the spawned objects and receives their changes.
  bool isReady = false;
  // Closed because nothing arrived from the other end for too long (its network went), not
  // because either end chose to close it.
  bool linkLost = false;
  // The object this connection plays, if any (set by the game when it spawns the avatar).
  GameObject* playerObject = nullptr;
  // Net ids of the spawned objects this connection owns.
  std::set<NetId> ownedObjects;
  // Server side: the transform snapshots sent to this client and what it acknowledged.
  SnapshotSender snapshots;

  template <typename Message>
  void Send(Message& message, Channel channel = Channel::Reliable) {
    const auto bytes = EncodeMessage(message);
    SendBytes(bytes, channel);
  }
  // A whole packet (type and body).
  void SendBytes(std::span<const std::uint8_t> packet, Channel channel);
  // Counts a packet that arrived on this connection at `now` (the role's clock, seconds).
  void CountReceived(std::size_t bytes, double now) {
    stats_.CountIn(bytes);
    last_received_ = now;
  }
  void Disconnect();

  // Liveness on the role's clock (seconds). Opened starts both clocks; a packet sent or received
  // restarts its own.
  void Opened(double now) { last_received_ = last_sent_ = now; }
  // Nothing has arrived for at least `seconds`: the other end is gone or cut off.
  bool SilentFor(double now, double seconds) const { return now - last_received_ >= seconds; }
  // Nothing has been sent for at least `seconds`, so the other end needs a keep-alive to know
  // this one is still there.
  bool QuietFor(double now, double seconds);

  ConnectionStats& stats() { return stats_; }
  const ConnectionStats& stats() const { return stats_; }

 private:
  Transport* transport_ = nullptr;
  ConnectionId id_;
  bool closing_ = false;
  ConnectionStats stats_;
  double last_received_ = 0;
  double last_sent_ = 0;
  bool sent_since_check_ = false;
};

}  // namespace zelvaro
