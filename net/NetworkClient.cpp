/*
 * Runs the client end of a connection, from opening the transport to keeping local copies of the
 * server's objects up to date. Pump drives it all: it polls the transport, dispatches packets to
 * the handlers registered in the constructor, then sends pings, acknowledgements and keep-alives
 * and moves the copies. Received packets change spawned_, the clock estimate and the snapshot
 * playback, which the later steps of the same Pump use. Start must succeed before Pump does
 * anything, and isConnected() turns true only once the server has accepted the credential.
 */
#include "net/NetworkClient.h"

#include "common/base/Log.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkTransform.h"
#include "net/ObjectState.h"
#include "net/RemoteCallCodec.h"

namespace zelvaro {

namespace {

void DestroyObject(GameObject& object) {
  zelvaro::Destroy(&object);
}

// Pings go out quickly until the first answer, then every pingInterval.
constexpr double kFirstPingRetry = 0.25;

}  // namespace

NetworkClient::NetworkClient(const NetworkTemplates& templates) : templates_(templates) {
  RegisterOwnHandlers();
}

NetworkClient::~NetworkClient() {
  Stop();
}

// The authentication result and keep-alives are accepted before authentication because they can
// arrive while the credential is still being judged. The rest need an accepted connection,
// including pongs, which use Register's default.
void NetworkClient::RegisterOwnHandlers() {
  handlers_.Register<AuthResultMessage>(
      [this](NetworkConnection& connection, AuthResultMessage& result) {
        OnAuthResult(connection, result);
      },
      Authentication::NotRequired);
  handlers_.RegisterRaw(
      MessageType::Spawn, [this](NetworkConnection&, Reader& reader) { return OnSpawn(reader); },
      Authentication::Required);
  handlers_.RegisterRaw(
      MessageType::Destroy,
      [this](NetworkConnection&, Reader& reader) { return OnDestroy(reader); },
      Authentication::Required);
  handlers_.RegisterRaw(
      MessageType::SyncUpdate,
      [this](NetworkConnection&, Reader& reader) { return OnSyncUpdate(reader); },
      Authentication::Required);
  handlers_.RegisterRaw(
      MessageType::Rpc, [this](NetworkConnection&, Reader& reader) { return OnRpc(reader); },
      Authentication::Required);
  handlers_.RegisterRaw(
      MessageType::TransformSnapshots,
      [this](NetworkConnection&, Reader& reader) { return OnTransformSnapshots(reader); },
      Authentication::Required);
  // The empty handler is needed: an unregistered type would make HandlePacket drop the connection.
  // The arrival itself has already been counted in HandleEvent.
  handlers_.Register<KeepAliveMessage>([](NetworkConnection&, KeepAliveMessage&) {},
                                       Authentication::NotRequired);
  handlers_.Register<PongMessage>([this](NetworkConnection&, PongMessage& pong) {
    clock_.AddSample(pong.clientTime, pong.serverTime, now_);
  });
}

Result<void> NetworkClient::Start(Transport& transport, const std::string& address, double now) {
  if (active()) return MakeError("client already running");
  // transport_ is set only after this succeeds, so a failed start leaves the client inactive and
  // Start can be called again.
  if (auto started = transport.StartClient(address); !started) return started;
  transport_ = &transport;
  // Both deadlines start at now, so the first ping goes out in the first Pump that finds the
  // client connected. The estimates below are reset because times from an earlier server would
  // spoil them.
  now_ = next_ping_ = next_ack_ = now;
  clock_ = NetworkClockEstimate();
  snapshots_ = SnapshotReceiver();
  playback_ = SnapshotPlayback();
  return {};
}

// Works on a client that was never started or has already stopped, so the destructor can call it
// unconditionally.
void NetworkClient::Stop() {
  DestroyAllCopies();
  if (transport_ != nullptr) transport_->Stop();
  transport_ = nullptr;
  connection_.reset();
}

void NetworkClient::Pump(double now) {
  now_ = now;
  if (!active()) return;
  events_.clear();
  transport_->Poll(events_);
  for (TransportEvent& event : events_) {
    // An event can end the run, as Disconnected() does by clearing transport_; the events still
    // queued are then left unhandled. The same test after the loop protects the steps that use
    // transport_.
    if (!active()) break;
    HandleEvent(event);
  }
  if (!active()) return;
  SendPingIfDue();
  SendSnapshotAckIfDue();
  WatchLink();
  InterpolateTransforms();
  if (connection_ != nullptr) connection_->stats().Update(now);
  transport_->Flush();
}

void NetworkClient::HandleEvent(TransportEvent& event) {
  switch (event.kind) {
    case TransportEvent::Kind::Connected: {
      connection_ = std::make_unique<NetworkConnection>(transport_, event.connection);
      connection_->Opened(now_);
      // The credential goes out as soon as the link opens, but isConnected() stays false until
      // OnAuthResult sees the acceptance.
      AuthRequestMessage request{.credential = credential};
      connection_->Send(request);
      break;
    }
    case TransportEvent::Kind::Disconnected: Disconnected(); break;
    case TransportEvent::Kind::Data:
      // Data for another connection id, or before Connected, is ignored. While closing, bytes are
      // still counted but no handler runs.
      if (connection_ != nullptr && connection_->connectionId() == event.connection) {
        connection_->CountReceived(event.data.size(), now_);
        if (!connection_->isClosing()) HandlePacket(event.data);
      }
      break;
  }
}

void NetworkClient::HandlePacket(std::span<const std::uint8_t> packet) {
  const auto dispatched = handlers_.Dispatch(*connection_, packet);
  if (dispatched.outcome == MessageRegistry::Outcome::Handled) return;
  LogError("[Net] dropping the connection to the server: " + dispatched.detail);
  connection_->Disconnect();
}

void NetworkClient::Disconnected() {
  LogInfo("[Net] disconnected from the server");
  DestroyAllCopies();
  connection_.reset();
  transport_->Stop();
  transport_ = nullptr;
  // Called last, so the callback finds the client inactive, with no connection and no copies.
  if (onDisconnected) onDisconnected();
}

void NetworkClient::OnAuthResult(NetworkConnection& connection, AuthResultMessage& result) {
  // A refusal is just logged. If the server then leaves the link open but silent, WatchLink closes
  // it after authenticationTimeout.
  if (!result.accepted) {
    LogWarning("[Net] the server refused this client: " + result.reason);
    return;
  }
  // A repeated acceptance is ignored, so onConnected runs once per connection.
  if (connection.isAuthenticated) return;
  connection.isAuthenticated = true;
  if (onConnected) onConnected();
}

void NetworkClient::Ready() {
  ReadyMessage ready;
  Send(ready);
}

bool NetworkClient::OnSpawn(Reader& reader) {
  SpawnMessage spawn;
  ReadStream stream(reader);
  if (!spawn.Serialize(stream)) return false;
  // Net id 0 means no object, and a second copy under one id would make lookups ambiguous. Both
  // are refused before anything is built.
  if (spawn.netId == 0 || FindSpawned(spawn.netId) != nullptr) {
    return reader.Fail("spawn of a net id already in use");
  }
  const NetworkTemplate* source = templates_.Find(spawn.templateId);
  if (source == nullptr) return reader.Fail("spawn of an unknown template");
  GameObject* object = source->build();
  NetworkIdentity* identity = object != nullptr ? object->GetComponent<NetworkIdentity>() : nullptr;
  if (identity == nullptr) {
    if (object != nullptr) DestroyObject(*object);
    return reader.Fail("template without a NetworkIdentity");
  }
  object->transform().SetPosition({spawn.x, spawn.y, spawn.z});
  object->transform().SetRotation(spawn.rotation);
  spawned_.AddCopy(*identity, spawn);
  // The object's state follows the spawn header in the same packet. StartCopy waits until that
  // state is in place; if applying it fails, the copy was never started, so it is removed without
  // its stop moment and the half-built object is destroyed.
  if (!ApplyObjectState(*identity, reader)) {
    spawned_.Remove(*identity, StopMoment::Skip);
    DestroyObject(*object);
    return false;
  }
  spawned_.StartCopy(*identity);
  return true;
}

bool NetworkClient::OnDestroy(Reader& reader) {
  DestroyMessage destroy;
  if (!ReadMessageBody(reader, destroy)) return false;
  NetworkIdentity* identity = FindSpawned(destroy.netId);
  // An unknown id is not an error, since the copy may already have been destroyed locally;
  // returning false here would close the connection.
  if (identity == nullptr) {
    LogDebug("[Net] destroy of unknown object " + std::to_string(destroy.netId) + " ignored");
    return true;
  }
  // The identity is still used after Remove, which takes it off the list but must not free it.
  spawned_.Remove(*identity);
  DestroyObject(identity->gameObject());
  return true;
}

bool NetworkClient::OnSyncUpdate(Reader& reader) {
  SyncUpdateMessage update;
  ReadStream stream(reader);
  if (!update.Serialize(stream)) return false;
  NetworkIdentity* identity = FindSpawned(update.netId);
  if (identity == nullptr) {
    LogDebug("[Net] update of unknown object " + std::to_string(update.netId) + " ignored");
    // Without the object there are no variables to tell how long the rows are, so the remainder is
    // taken whole.
    reader.ReadRest();
    return true;
  }
  return ApplyObjectState(*identity, reader);
}

bool NetworkClient::OnRpc(Reader& reader) {
  RemoteCallTarget target;
  if (!DecodeRemoteCall(RemoteCallDirection::Rpc, reader, spawned_, target)) return false;
  // A call that decodes but has no behaviour to run on is skipped and counts as handled. Malformed
  // arguments give false, which closes the connection.
  return target.behaviour == nullptr || target.behaviour->InvokeRpc(target.function, reader);
}

bool NetworkClient::OnTransformSnapshots(Reader& reader) {
  const SnapshotFrame* frame = nullptr;
  if (!snapshots_.Read(reader, frame)) return false;
  // A well-formed packet may yield no frame to play; that is accepted and leaves playback
  // untouched.
  if (frame == nullptr) return true;
  // Dividing by 1000.0 keeps the fraction: 2550 ms becomes 2.55 s. The same server time goes to
  // the playback clock and to every entry, so they share one time line.
  const double server_time = frame->milliseconds / 1000.0;
  playback_.AddArrival(server_time, now_);
  for (const TransformSnapshotEntry& entry : frame->entries) {
    NetworkIdentity* identity = FindSpawned(entry.netId);
    if (identity == nullptr) continue;
    if (auto* transform = identity->gameObject().GetComponent<NetworkTransform>()) {
      transform->AddSnapshot(server_time, entry);
    }
  }
  return true;
}

void NetworkClient::SendSnapshotAckIfDue() {
  // Does nothing unless a snapshot arrived since the last acknowledgement. With the default
  // interval of 0.1, one sent at 5.0 holds back the next until 5.1, and that one then covers the
  // frames received in between.
  if (!isConnected() || !snapshots_.hasUnacknowledged() || now_ < next_ack_) return;
  SnapshotAckMessage ack{.sequence = snapshots_.Acknowledge()};
  Send(ack, Channel::Unsequenced);
  next_ack_ = now_ + snapshotAckInterval;
}

void NetworkClient::WatchLink() {
  if (connection_ == nullptr || connection_->isClosing()) return;
  // The longer limit holds until acceptance, then the shorter one: 10 s and 3 s by default.
  const double limit = connection_->isAuthenticated ? silenceTimeout : authenticationTimeout;
  if (connection_->SilentFor(now_, limit)) {
    LogWarning("[Net] nothing heard from the server for " +
               std::to_string(static_cast<int>(limit)) + " s; closing the connection");
    connection_->Disconnect();
    return;
  }
  // Pump sends a due ping or acknowledgement before this, so a keep-alive goes out only if the
  // link has still been quiet.
  if (!connection_->QuietFor(now_, keepAliveInterval)) return;
  KeepAliveMessage keepAlive;
  Send(keepAlive, Channel::Unreliable);
}

void NetworkClient::SendPingIfDue() {
  if (!isConnected() || now_ < next_ping_) return;
  PingMessage ping{.clientTime = now_};
  Send(ping, Channel::Unreliable);
  // With no sample yet, a ping at 10.0 is followed by one at 10.25; once a pong has arrived the
  // default interval makes it 12.0. Lost pings are thus replaced quickly while time() still has
  // nothing to go on.
  next_ping_ = now_ + (clock_.hasSample() ? pingInterval : kFirstPingRetry);
}

void NetworkClient::InterpolateTransforms() {
  if (!playback_.started()) return;
  // All copies are drawn at this one time, so they stay consistent with each other. Interpolate
  // must not add or remove spawned objects, as the map is being walked.
  const double render_time = playback_.Advance(now_);
  for (const auto& [id, identity] : spawned_.all()) {
    if (auto* transform = identity->gameObject().GetComponent<NetworkTransform>()) {
      transform->Interpolate(render_time);
    }
  }
}

void NetworkClient::DestroyAllCopies() {
  // Takes the first entry afresh each time because Remove changes the map, which would invalidate
  // an iterator to the removed entry. The loop ends only because Remove takes the entry out.
  while (!spawned_.empty()) {
    NetworkIdentity* identity = spawned_.all().begin()->second;
    spawned_.Remove(*identity);
    DestroyObject(identity->gameObject());
  }
}

// Returns 0 until the first pong. It is based on now_, so it advances from one Pump to the next
// and not in between.
double NetworkClient::time() const {
  return clock_.hasSample() ? clock_.ServerTime(now_) : 0;
}

void NetworkClient::SendCommand(NetworkIdentity& identity, std::size_t behaviour,
                                std::size_t function, const Writer& arguments,
                                Channel channel) {
  if (connection_ == nullptr) return;
  connection_->SendBytes(EncodeRemoteCall(RemoteCallDirection::Command, identity.netId(), behaviour,
                                          function, arguments.bytes()),
                         channel);
}

void NetworkClient::ForgetDestroyed(NetworkIdentity& identity) {
  // An identity held by another client, or by none, is left alone.
  if (identity.client() == this) spawned_.Remove(identity);
}

}  // namespace zelvaro
