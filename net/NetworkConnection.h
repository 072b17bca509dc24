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
  // Counts a packet that arrived on this connection.
  void CountReceived(std::size_t bytes) { stats_.CountIn(bytes); }
  void Disconnect();

  ConnectionStats& stats() { return stats_; }
  const ConnectionStats& stats() const { return stats_; }

 private:
  Transport* transport_ = nullptr;
  ConnectionId id_;
  bool closing_ = false;
  ConnectionStats stats_;
};

}  // namespace zelvaro
