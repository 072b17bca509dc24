#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "common/base/Result.h"
#include "net/Authenticator.h"
#include "net/MessageRegistry.h"
#include "net/NetworkConnection.h"
#include "net/SpawnedObjects.h"
#include "net/TransformSnapshotCodec.h"
#include "net/Transport.h"
#include "net/Writer.h"

namespace zelvaro {

class GameObject;
class NetworkIdentity;

// The server role: connections and their authentication, and what goes out to ready clients
// (spawns, destroys, changed state, calls, transform snapshots). The objects live in a
// SpawnedObjects table, commands are read by the remote-call codec (RemoteCallCodec.h). Made and
// driven by NetworkManager (one Pump per frame); game code reaches it through the manager. A
// malformed or unauthorised packet closes only the connection that sent it.
class NetworkServer {
 public:
  NetworkServer();
  ~NetworkServer();
  NetworkServer(const NetworkServer&) = delete;
  NetworkServer& operator=(const NetworkServer&) = delete;

  // The transport must outlive the server's run (until Stop). now: real seconds.
  Result<void> Start(Transport& transport, std::size_t maxConnections, double now);
  // Destroys the spawned objects and forgets every connection (no moments are raised).
  void Stop();
  bool active() const { return transport_ != nullptr; }
  // One frame: takes in what arrived, then sends changed state and due transform snapshots.
  // Changed state waits for the next frame with snapshots (at most stateHoldSeconds), so both
  // leave in one datagram; a call flushes it first, so a client sees state changed before it.
  void Pump(double now);
  // Seconds since Start, of the real clock given to Pump.
  double time() const { return now_ - started_at_; }

  // Extra message types; the layer's own types are taken.
  MessageRegistry& handlers() { return handlers_; }
  Authenticator authenticator;
  // A connection that has not presented an accepted credential after this long is closed.
  double authenticationTimeout = 10;
  // A connection from which nothing at all has arrived for this long is closed: the phone is
  // gone. A live phone is never this quiet (it sends every frame, else keep-alives).
  double silenceTimeout = 3;
  // Seconds with nothing sent to a connection after which it gets a keep-alive.
  double keepAliveInterval = 0.25;
  // The longest changed state waits for a frame with snapshots.
  double stateHoldSeconds = 1.0 / 30;

  // Moments, raised inside Pump: a connection passed authentication; an authenticated
  // connection closed (before its objects are forgotten); a connection became ready.
  std::function<void(NetworkConnection&)> onConnected;
  std::function<void(NetworkConnection&)> onDisconnected;
  std::function<void(NetworkConnection&)> onReady;

  NetworkConnection* FindConnection(ConnectionId id) const;
  std::vector<NetworkConnection*> connections() const;
  template <typename Message>
  void SendToReady(Message& message, Channel channel = Channel::Reliable) {
    const auto bytes = EncodeMessage(message);
    ForEachReady([&](NetworkConnection& connection) { connection.SendBytes(bytes, channel); });
  }

  // Gives the object a net id and creates it on every ready client; owner's commands that
  // require ownership are then accepted. False (logged) when it has no NetworkIdentity.
  bool Spawn(GameObject* object, NetworkConnection* owner = nullptr);
  // Spawn with the connection as owner, and the object as its player object.
  bool AddPlayerForConnection(NetworkConnection& connection, GameObject* player);
  // A spawned player object whose connection closed becomes this connection's player object
  // (a phone back after losing its network). A ready connection gets the object anew, as its
  // own. False when the object is not spawned here or still has an owner.
  bool HandPlayerToConnection(NetworkConnection& connection, GameObject* player);
  // Destroys the object here and on every client. An object that is not spawned is destroyed
  // here only.
  void Destroy(GameObject* object);
  void DestroyOwnedObjects(NetworkConnection& connection);
  NetworkIdentity* FindSpawned(NetId id) const { return spawned_.Find(id); }
  const std::map<NetId, NetworkIdentity*>& spawned() const { return spawned_.all(); }
  // Connections with a player object.
  std::size_t numPlayers() const;
  // Whether something sent reliably to a connection still waits for its acknowledgement.
  bool delivering() const { return transport_ != nullptr && transport_->Delivering(); }

  // For behaviours and identities.
  void SendRpc(NetworkIdentity& identity, std::size_t behaviour, std::size_t function,
               const Writer& arguments, NetworkConnection* only, Channel channel);
  void ForgetDestroyed(NetworkIdentity& identity);

 private:
  struct Pending {
    std::unique_ptr<NetworkConnection> connection;
    double deadline = 0;  // authentication
  };

  void RegisterOwnHandlers();
  void HandleEvent(TransportEvent& event);
  void HandlePacket(NetworkConnection& connection, std::span<const std::uint8_t> packet);
  void Drop(NetworkConnection& connection, const std::string& why);
  void CloseConnection(ConnectionId id);
  void CloseUnauthenticated();
  void CloseSilent();
  void SendKeepAlives();
  void OnAuthRequest(NetworkConnection& connection, AuthRequestMessage& message);
  void OnReady(NetworkConnection& connection);
  bool OnCommand(NetworkConnection& connection, Reader& reader);
  void SendSpawn(NetworkIdentity& identity, NetworkConnection& connection);
  void Unspawn(NetworkIdentity& identity);
  void SendChangedState();
  SnapshotFrame TakeTransformSamples();
  void SendTransformSnapshots(const SnapshotFrame& frame);
  // Runs send on every ready connection that is not closing, in connection order.
  template <typename Send>
  void ForEachReady(Send send) const {
    for (const auto& [id, pending] : connections_) {
      if (pending.connection->isReady && !pending.connection->isClosing()) {
        send(*pending.connection);
      }
    }
  }

  Transport* transport_ = nullptr;
  MessageRegistry handlers_;
  std::map<ConnectionId, Pending> connections_;
  SpawnedObjects spawned_{*this};
  double started_at_ = 0;
  double now_ = 0;
  double state_sent_at_ = 0;
  std::vector<TransportEvent> events_;
  Writer state_update_;  // reused by SendChangedState
};

}  // namespace zelvaro
