#include "net/NetworkClient.h"

#include "common/base/Log.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "net/NetworkTransform.h"
#include "net/ObjectState.h"

namespace zelvaro {

namespace {

template <typename Call>
void ForEachBehaviour(NetworkIdentity& identity, const char* moment, Call call) {
  for (NetworkBehaviour* behaviour : identity.behaviours()) {
    CallSafely(*behaviour, moment, [&] { call(*behaviour); });
  }
}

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
  handlers_.Register<PongMessage>([this](NetworkConnection&, PongMessage& pong) {
    clock_.AddSample(pong.clientTime, pong.serverTime, now_);
  });
}

Result<void> NetworkClient::Start(Transport& transport, const std::string& address, double now) {
  if (active()) return MakeError("client already running");
  if (auto started = transport.StartClient(address); !started) return started;
  transport_ = &transport;
  now_ = next_ping_ = next_ack_ = now;
  clock_ = NetworkClockEstimate();
  snapshots_ = SnapshotReceiver();
  return {};
}

void NetworkClient::StartLocal(NetworkServer& server, double now) {
  local_server_ = &server;
  now_ = now;
  connection_ = std::make_unique<NetworkConnection>(
      [&server](std::vector<std::uint8_t> packet) {
        server.QueueFromLocalClient(std::move(packet));
      },
      0);
  connection_->isAuthenticated = true;
  server.AttachLocalClient(*this);
}

void NetworkClient::Stop() {
  if (local_server_ != nullptr) {
    for (const auto& [id, identity] : local_server_->spawned()) {
      if (identity->client_ == this) ReleaseHostObject(*identity);
    }
  }
  DestroyAllCopies();
  if (transport_ != nullptr) transport_->Stop();
  transport_ = nullptr;
  local_server_ = nullptr;
  connection_.reset();
  local_inbox_.clear();
}

void NetworkClient::Pump(double now) {
  now_ = now;
  if (transport_ != nullptr) {
    events_.clear();
    transport_->Poll(events_);
    for (TransportEvent& event : events_) {
      if (transport_ == nullptr) break;
      HandleEvent(event);
    }
  }
  while (!local_inbox_.empty() && connection_ != nullptr) {
    const std::vector<std::uint8_t> packet = std::move(local_inbox_.front());
    local_inbox_.pop_front();
    HandlePacket(packet);
  }
  if (!active()) return;
  SendPingIfDue();
  SendSnapshotAckIfDue();
  InterpolateTransforms();
  if (connection_ != nullptr) connection_->stats().Update(now);
  if (transport_ != nullptr) transport_->Flush();
}

void NetworkClient::HandleEvent(TransportEvent& event) {
  switch (event.kind) {
    case TransportEvent::Kind::Connected: {
      connection_ = std::make_unique<NetworkConnection>(transport_, event.connection);
      AuthRequestMessage request{.credential = credential};
      connection_->Send(request);
      break;
    }
    case TransportEvent::Kind::Disconnected: Disconnected(); break;
    case TransportEvent::Kind::Data:
      if (connection_ != nullptr && connection_->connectionId() == event.connection) {
        connection_->CountReceived(event.data.size());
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
  if (onDisconnected) onDisconnected();
}

void NetworkClient::OnAuthResult(NetworkConnection& connection, AuthResultMessage& result) {
  if (!result.accepted) {
    LogWarning("[Net] the server refused this client: " + result.reason);
    return;
  }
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
  if (spawn.netId == 0 || spawned_.contains(spawn.netId)) {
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
  identity->net_id_ = spawn.netId;
  identity->template_id_ = spawn.templateId;
  identity->client_ = this;
  identity->is_owned_ = spawn.isOwner;
  identity->is_local_player_ = spawn.isLocalPlayer;
  spawned_[spawn.netId] = identity;
  if (!ApplyObjectState(*identity, reader)) {
    spawned_.erase(spawn.netId);
    identity->client_ = nullptr;
    DestroyObject(*object);
    return false;
  }
  ForEachBehaviour(*identity, "OnStartClient", [](NetworkBehaviour& b) { b.OnStartClient(); });
  if (identity->is_local_player_) {
    ForEachBehaviour(*identity, "OnStartLocalPlayer",
                     [](NetworkBehaviour& b) { b.OnStartLocalPlayer(); });
  }
  return true;
}

bool NetworkClient::OnDestroy(Reader& reader) {
  DestroyMessage destroy;
  if (!ReadMessageBody(reader, destroy)) return false;
  NetworkIdentity* identity = FindSpawned(destroy.netId);
  if (identity == nullptr) {
    LogDebug("[Net] destroy of unknown object " + std::to_string(destroy.netId) + " ignored");
    return true;
  }
  ForEachBehaviour(*identity, "OnStopClient", [](NetworkBehaviour& b) { b.OnStopClient(); });
  spawned_.erase(destroy.netId);
  identity->client_ = nullptr;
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
    reader.ReadRest();
    return true;
  }
  return ApplyObjectState(*identity, reader);
}

bool NetworkClient::OnRpc(Reader& reader) {
  RemoteCallMessage call;
  ReadStream stream(reader);
  if (!call.Serialize(stream)) return false;
  NetworkIdentity* identity = FindSpawned(call.netId);
  if (identity == nullptr) {
    LogDebug("[Net] call on unknown object " + std::to_string(call.netId) + " ignored");
    reader.ReadRest();
    return true;
  }
  const auto& behaviours = identity->behaviours();
  if (call.behaviourIndex >= behaviours.size()) {
    return reader.Fail("call for a behaviour the object does not have");
  }
  NetworkBehaviour& behaviour = *behaviours[call.behaviourIndex];
  if (call.functionIndex >= behaviour.rpcs().size()) return reader.Fail("unknown call");
  return behaviour.InvokeRpc(call.functionIndex, reader);
}

bool NetworkClient::OnTransformSnapshots(Reader& reader) {
  const SnapshotFrame* frame = nullptr;
  if (!snapshots_.Read(reader, frame)) return false;
  if (frame == nullptr) return true;
  const double server_time = frame->milliseconds / 1000.0;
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
  if (!isConnected() || isHost() || !snapshots_.hasUnacknowledged() || now_ < next_ack_) return;
  SnapshotAckMessage ack{.sequence = snapshots_.Acknowledge()};
  Send(ack, Channel::Unreliable);
  next_ack_ = now_ + snapshotAckInterval;
}

void NetworkClient::SendPingIfDue() {
  if (!isConnected() || isHost() || now_ < next_ping_) return;
  PingMessage ping{.clientTime = now_};
  Send(ping, Channel::Unreliable);
  next_ping_ = now_ + (clock_.hasSample() ? pingInterval : kFirstPingRetry);
}

void NetworkClient::InterpolateTransforms() {
  if (isHost() || !clock_.hasSample()) return;
  // Snapshots reach us half a round trip after they were taken; the buffer comes on top.
  const double network_time = time() - roundTripTime() / 2;
  for (const auto& [id, identity] : spawned_) {
    if (auto* transform = identity->gameObject().GetComponent<NetworkTransform>()) {
      transform->Interpolate(network_time);
    }
  }
}

void NetworkClient::DestroyAllCopies() {
  while (!spawned_.empty()) {
    NetworkIdentity* identity = spawned_.begin()->second;
    ForEachBehaviour(*identity, "OnStopClient", [](NetworkBehaviour& b) { b.OnStopClient(); });
    spawned_.erase(spawned_.begin());
    identity->client_ = nullptr;
    DestroyObject(identity->gameObject());
  }
}

NetworkIdentity* NetworkClient::FindSpawned(NetId id) const {
  if (local_server_ != nullptr) return local_server_->FindSpawned(id);
  const auto found = spawned_.find(id);
  return found == spawned_.end() ? nullptr : found->second;
}

double NetworkClient::time() const {
  if (local_server_ != nullptr) return local_server_->time();
  return clock_.hasSample() ? clock_.ServerTime(now_) : 0;
}

void NetworkClient::SendCommand(NetworkIdentity& identity, std::size_t behaviour,
                                std::size_t function, const Writer& arguments) {
  if (connection_ == nullptr) return;
  RemoteCallMessage call;
  call.netId = identity.netId();
  call.behaviourIndex = static_cast<std::uint32_t>(behaviour);
  call.functionIndex = static_cast<std::uint32_t>(function);
  Writer writer;
  writer.WriteU16(MessageType::Command);
  WriteMessageBody(writer, call);
  writer.WriteBytes(arguments.bytes());
  connection_->SendBytes(writer.bytes(), Channel::Reliable);
}

void NetworkClient::ForgetDestroyed(NetworkIdentity& identity) {
  if (local_server_ == nullptr && spawned_.erase(identity.netId()) > 0) {
    ForEachBehaviour(identity, "OnStopClient", [](NetworkBehaviour& b) { b.OnStopClient(); });
  }
  identity.client_ = nullptr;
}

void NetworkClient::AdoptHostObject(NetworkIdentity& identity, bool owned) {
  identity.client_ = this;
  identity.is_owned_ = owned;
  identity.is_local_player_ =
      owned && connection_ != nullptr &&
      local_server_->connections().front()->playerObject == &identity.gameObject();
  ForEachBehaviour(identity, "OnStartClient", [](NetworkBehaviour& b) { b.OnStartClient(); });
  if (identity.is_local_player_) {
    ForEachBehaviour(identity, "OnStartLocalPlayer",
                     [](NetworkBehaviour& b) { b.OnStartLocalPlayer(); });
  }
}

void NetworkClient::ReleaseHostObject(NetworkIdentity& identity) {
  ForEachBehaviour(identity, "OnStopClient", [](NetworkBehaviour& b) { b.OnStopClient(); });
  identity.client_ = nullptr;
  identity.is_owned_ = false;
  identity.is_local_player_ = false;
}

void NetworkClient::QueueFromLocalServer(std::vector<std::uint8_t> packet) {
  local_inbox_.push_back(std::move(packet));
}

}  // namespace zelvaro
