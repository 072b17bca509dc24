#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/base/Result.h"
#include "net/MessageRegistry.h"
#include "net/NetworkConnection.h"
#include "net/NetworkTemplate.h"
#include "net/NetworkTime.h"
#include "net/SnapshotPlayback.h"
#include "net/SnapshotReceiver.h"
#include "net/SpawnedObjects.h"
#include "net/Transport.h"

namespace zelvaro {

class NetworkIdentity;

// The client role: the connection to the server, the local copies of spawned objects, the
// network clock estimate and transform interpolation. Made and driven by NetworkManager. A
// malformed packet from the server closes the connection.
class NetworkClient {
 public:
  explicit NetworkClient(const NetworkTemplates& templates);
  ~NetworkClient();
  NetworkClient(const NetworkClient&) = delete;
  NetworkClient& operator=(const NetworkClient&) = delete;

  // Connects through the transport (which must outlive the run) to port() of the address.
  Result<void> Start(Transport& transport, const std::string& address, double now);
  // Destroys the local copies and closes the connection (no moments are raised).
  void Stop();
  bool active() const { return transport_ != nullptr; }
  // Accepted by the server's authenticator.
  bool isConnected() const { return connection_ != nullptr && connection_->isAuthenticated; }
  void Pump(double now);

  // Presented to the server's authenticator when the connection opens.
  std::string credential;
  // Seconds between pings that keep the network clock estimate fresh.
  double pingInterval = 2;
  // The server is taken for gone when nothing at all has arrived from it for this long (it
  // sends snapshots many times a second, else keep-alives).
  double silenceTimeout = 3;
  // Until it accepts the credential the server may say nothing for longer: over a lossy link
  // the transport's handshake and the credential's resends can take seconds. The wait for its
  // answer is bounded by this instead.
  double authenticationTimeout = 10;
  // Seconds with nothing sent to the server after which it gets a keep-alive.
  double keepAliveInterval = 0.25;
  // Seconds between acknowledgements of the newest transform snapshot, which the server then
  // encodes the next ones against.
  double snapshotAckInterval = 0.1;

  // Moments, raised inside Pump: the server accepted this client; the connection closed or
  // could not be opened.
  std::function<void()> onConnected;
  std::function<void()> onDisconnected;

  MessageRegistry& handlers() { return handlers_; }
  NetworkConnection* connection() const { return connection_.get(); }
  // Asks the server for every spawned object and their changes from now on.
  void Ready();
  template <typename Message>
  void Send(Message& message, Channel channel = Channel::Reliable) {
    if (connection_ != nullptr) connection_->Send(message, channel);
  }

  NetworkIdentity* FindSpawned(NetId id) const { return spawned_.Find(id); }
  const std::map<NetId, NetworkIdentity*>& spawned() const { return spawned_.all(); }
  // The server's network time as estimated here.
  double time() const;
  double roundTripTime() const { return clock_.roundTrip(); }
  // The clock remote bodies are shown by, with the delay it keeps behind the snapshots.
  const SnapshotPlayback& playback() const { return playback_; }

  // For behaviours and identities.
  void SendCommand(NetworkIdentity& identity, std::size_t behaviour, std::size_t function,
                   const Writer& arguments, Channel channel);
  void ForgetDestroyed(NetworkIdentity& identity);

 private:
  void RegisterOwnHandlers();
  void HandleEvent(TransportEvent& event);
  void HandlePacket(std::span<const std::uint8_t> packet);
  void Disconnected();
  void OnAuthResult(NetworkConnection& connection, AuthResultMessage& result);
  bool OnSpawn(Reader& reader);
  bool OnDestroy(Reader& reader);
  bool OnSyncUpdate(Reader& reader);
  bool OnRpc(Reader& reader);
  bool OnTransformSnapshots(Reader& reader);
  void SendPingIfDue();
  void SendSnapshotAckIfDue();
  void WatchLink();
  void InterpolateTransforms();
  void DestroyAllCopies();

  const NetworkTemplates& templates_;
  Transport* transport_ = nullptr;
  MessageRegistry handlers_;
  std::unique_ptr<NetworkConnection> connection_;
  SpawnedObjects spawned_{*this};
  NetworkClockEstimate clock_;
  double now_ = 0;
  double next_ping_ = 0;
  double next_ack_ = 0;
  SnapshotReceiver snapshots_;
  SnapshotPlayback playback_;
  std::vector<TransportEvent> events_;
};

}  // namespace zelvaro
