#include "net/NetworkServer.h"

#include <cmath>

#include "common/base/Log.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkTransform.h"
#include "net/ObjectState.h"
#include "net/RemoteFunction.h"

namespace zelvaro {

namespace {

constexpr ConnectionId kLocalConnectionId = 0;

std::string Describe(const NetworkConnection& connection) {
  return "connection " + std::to_string(connection.connectionId());
}

template <typename Call>
void ForEachBehaviour(NetworkIdentity& identity, const char* moment, Call call) {
  for (NetworkBehaviour* behaviour : identity.behaviours()) {
    CallSafely(*behaviour, moment, [&] { call(*behaviour); });
  }
}

}  // namespace

NetworkServer::NetworkServer() {
  RegisterOwnHandlers();
}

NetworkServer::~NetworkServer() {
  Stop();
}

void NetworkServer::RegisterOwnHandlers() {
  handlers_.Register<AuthRequestMessage>(
      [this](NetworkConnection& connection, AuthRequestMessage& message) {
        OnAuthRequest(connection, message);
      },
      Authentication::NotRequired);
  handlers_.Register<ReadyMessage>(
      [this](NetworkConnection& connection, ReadyMessage&) { OnReady(connection); });
  handlers_.RegisterRaw(
      MessageType::Command,
      [this](NetworkConnection& connection, Reader& reader) {
        return OnCommand(connection, reader);
      },
      Authentication::Required);
  handlers_.Register<PingMessage>([this](NetworkConnection& connection, PingMessage& ping) {
    PongMessage pong{.clientTime = ping.clientTime, .serverTime = time()};
    connection.Send(pong, Channel::Unreliable);
  });
  handlers_.Register<SnapshotAckMessage>(
      [](NetworkConnection& connection, SnapshotAckMessage& ack) {
        connection.snapshots.Acknowledge(ack.sequence);
      });
}

Result<void> NetworkServer::Start(Transport& transport, std::size_t maxConnections, double now) {
  if (active()) return MakeError("server already running");
  if (auto started = transport.StartServer(maxConnections); !started) return started;
  transport_ = &transport;
  started_at_ = now_ = now;
  next_net_id_ = 1;
  return {};
}

void NetworkServer::Stop() {
  if (!active()) return;
  while (!spawned_.empty()) Destroy(&spawned_.begin()->second->gameObject());
  connections_.clear();
  local_connection_.reset();
  local_client_ = nullptr;
  local_inbox_.clear();
  transport_->Stop();
  transport_ = nullptr;
}

void NetworkServer::Pump(double now) {
  if (!active()) return;
  now_ = now;
  events_.clear();
  transport_->Poll(events_);
  for (TransportEvent& event : events_) HandleEvent(event);
  while (!local_inbox_.empty() && local_connection_ != nullptr) {
    const std::vector<std::uint8_t> packet = std::move(local_inbox_.front());
    local_inbox_.pop_front();
    HandlePacket(*local_connection_, packet);
  }
  CloseUnauthenticated();
  SendChangedState();
  SendTransformSnapshots();
  for (NetworkConnection* connection : connections()) connection->stats().Update(now);
  transport_->Flush();
}

void NetworkServer::HandleEvent(TransportEvent& event) {
  switch (event.kind) {
    case TransportEvent::Kind::Connected: {
      Pending& pending = connections_[event.connection];
      pending.connection = std::make_unique<NetworkConnection>(transport_, event.connection);
      pending.deadline = now_ + authenticationTimeout;
      LogInfo("[Net] connection " + std::to_string(event.connection) + " opened");
      break;
    }
    case TransportEvent::Kind::Disconnected: CloseConnection(event.connection); break;
    case TransportEvent::Kind::Data:
      if (NetworkConnection* connection = FindConnection(event.connection)) {
        connection->CountReceived(event.data.size());
        if (!connection->isClosing()) HandlePacket(*connection, event.data);
      }
      break;
  }
}

void NetworkServer::HandlePacket(NetworkConnection& connection,
                                 std::span<const std::uint8_t> packet) {
  const auto dispatched = handlers_.Dispatch(connection, packet);
  if (dispatched.outcome != MessageRegistry::Outcome::Handled) Drop(connection, dispatched.detail);
}

void NetworkServer::Drop(NetworkConnection& connection, const std::string& why) {
  LogWarning("[Net] dropping " + Describe(connection) + ": " + why);
  connection.Disconnect();
}

void NetworkServer::CloseConnection(ConnectionId id) {
  const auto found = connections_.find(id);
  if (found == connections_.end()) return;
  NetworkConnection& connection = *found->second.connection;
  LogInfo("[Net] " + Describe(connection) + " closed");
  if (connection.isAuthenticated && onDisconnected) onDisconnected(connection);
  for (NetId owned : connection.ownedObjects) {
    if (NetworkIdentity* identity = FindSpawned(owned)) identity->owner_ = nullptr;
  }
  connections_.erase(found);
}

void NetworkServer::CloseUnauthenticated() {
  for (auto& [id, pending] : connections_) {
    if (!pending.connection->isAuthenticated && !pending.connection->isClosing() &&
        now_ >= pending.deadline) {
      Drop(*pending.connection, "no credential within " +
                                    std::to_string(static_cast<int>(authenticationTimeout)) + " s");
    }
  }
}

void NetworkServer::OnAuthRequest(NetworkConnection& connection, AuthRequestMessage& message) {
  if (connection.isAuthenticated) return Drop(connection, "second credential");
  const AuthDecision decision =
      authenticator ? authenticator(connection, message.credential) : AuthDecision::Accept();
  AuthResultMessage result{.accepted = decision.accepted, .reason = decision.reason};
  connection.Send(result);
  if (!decision.accepted) {
    LogInfo("[Net] " + Describe(connection) + " rejected: " + decision.reason);
    connection.Disconnect();
    return;
  }
  connection.isAuthenticated = true;
  if (onConnected) onConnected(connection);
}

void NetworkServer::OnReady(NetworkConnection& connection) {
  if (connection.isReady) return;
  connection.isReady = true;
  if (!connection.isLocal()) {
    for (auto& [id, identity] : spawned_) SendSpawn(*identity, connection);
  }
  if (onReady) onReady(connection);
}

bool NetworkServer::OnCommand(NetworkConnection& connection, Reader& reader) {
  RemoteCallMessage call;
  ReadStream stream(reader);
  if (!call.Serialize(stream)) return false;
  NetworkIdentity* identity = FindSpawned(call.netId);
  if (identity == nullptr) {
    if (call.netId == 0 || call.netId >= next_net_id_) {
      return reader.Fail("command for an unknown net id");
    }
    LogDebug("[Net] command for destroyed object " + std::to_string(call.netId) + " ignored");
    reader.ReadRest();
    return true;
  }
  const auto& behaviours = identity->behaviours();
  if (call.behaviourIndex >= behaviours.size()) {
    return reader.Fail("command for a behaviour the object does not have");
  }
  NetworkBehaviour& behaviour = *behaviours[call.behaviourIndex];
  if (call.functionIndex >= behaviour.commands().size()) {
    return reader.Fail("unknown command");
  }
  const RemoteFunctionBase& function = *behaviour.commands()[call.functionIndex];
  if (function.ownership() == Ownership::Required && identity->owner_ != &connection) {
    LogWarning("[Net] " + function.name() + " on '" + identity->gameObject().name + "' from " +
               Describe(connection) + ", which does not own it, refused");
    return reader.Fail("command for an object of another connection");
  }
  return behaviour.InvokeCommand(call.functionIndex, reader, connection);
}

NetworkConnection* NetworkServer::FindConnection(ConnectionId id) const {
  const auto found = connections_.find(id);
  return found == connections_.end() ? nullptr : found->second.connection.get();
}

std::vector<NetworkConnection*> NetworkServer::connections() const {
  std::vector<NetworkConnection*> all;
  if (local_connection_) all.push_back(local_connection_.get());
  for (const auto& [id, pending] : connections_) all.push_back(pending.connection.get());
  return all;
}

std::vector<NetworkConnection*> NetworkServer::RemoteReady() const {
  std::vector<NetworkConnection*> ready;
  for (const auto& [id, pending] : connections_) {
    if (pending.connection->isReady && !pending.connection->isClosing()) {
      ready.push_back(pending.connection.get());
    }
  }
  return ready;
}

bool NetworkServer::Spawn(GameObject* object, NetworkConnection* owner) {
  NetworkIdentity* identity = object != nullptr ? object->GetComponent<NetworkIdentity>() : nullptr;
  if (identity == nullptr) {
    LogError("[Net] cannot spawn '" + (object ? object->name : std::string("null")) +
             "': it has no NetworkIdentity");
    return false;
  }
  if (identity->server_ == this) return true;
  identity->net_id_ = next_net_id_++;
  identity->server_ = this;
  identity->owner_ = owner;
  if (owner != nullptr) owner->ownedObjects.insert(identity->net_id_);
  spawned_[identity->net_id_] = identity;
  ForEachBehaviour(*identity, "OnStartServer", [](NetworkBehaviour& b) { b.OnStartServer(); });
  if (local_client_ != nullptr)
    local_client_->AdoptHostObject(*identity, owner == local_connection_.get());
  for (NetworkConnection* connection : RemoteReady()) SendSpawn(*identity, *connection);
  for (NetworkBehaviour* behaviour : identity->behaviours()) behaviour->ClearDirty();
  return true;
}

bool NetworkServer::AddPlayerForConnection(NetworkConnection& connection, GameObject* player) {
  if (player == nullptr) return false;
  connection.playerObject = player;
  if (Spawn(player, &connection)) return true;
  connection.playerObject = nullptr;
  return false;
}

void NetworkServer::SendSpawn(NetworkIdentity& identity, NetworkConnection& connection) {
  const Transform& transform = identity.gameObject().transform();
  SpawnMessage spawn;
  spawn.netId = identity.net_id_;
  spawn.templateId = identity.template_id_;
  spawn.isOwner = identity.owner_ == &connection;
  spawn.isLocalPlayer = spawn.isOwner && connection.playerObject == &identity.gameObject();
  spawn.x = transform.position().x;
  spawn.y = transform.position().y;
  spawn.z = transform.position().z;
  spawn.rotation = transform.rotation();
  Writer writer;
  writer.WriteU16(SpawnMessage::kType);
  WriteMessageBody(writer, spawn);
  WriteObjectState(identity, writer, StateRows::All);
  connection.SendBytes(writer.bytes(), Channel::Reliable);
}

void NetworkServer::Destroy(GameObject* object) {
  if (object == nullptr) return;
  NetworkIdentity* identity = object->GetComponent<NetworkIdentity>();
  if (identity != nullptr && identity->server_ == this) Unspawn(*identity);
  zelvaro::Destroy(object);
}

void NetworkServer::ForgetDestroyed(NetworkIdentity& identity) {
  if (identity.server_ == this) Unspawn(identity);
}

void NetworkServer::Unspawn(NetworkIdentity& identity) {
  const NetId id = identity.net_id_;
  DestroyMessage destroy{.netId = id};
  const auto bytes = EncodeMessage(destroy);
  for (NetworkConnection* connection : RemoteReady())
    connection->SendBytes(bytes, Channel::Reliable);
  spawned_.erase(id);
  if (NetworkConnection* owner = identity.owner_) {
    owner->ownedObjects.erase(id);
    if (owner->playerObject == &identity.gameObject()) owner->playerObject = nullptr;
  }
  ForEachBehaviour(identity, "OnStopServer", [](NetworkBehaviour& b) { b.OnStopServer(); });
  if (local_client_ != nullptr) local_client_->ReleaseHostObject(identity);
  identity.server_ = nullptr;
  identity.owner_ = nullptr;
}

void NetworkServer::DestroyOwnedObjects(NetworkConnection& connection) {
  const std::set<NetId> owned = connection.ownedObjects;
  for (NetId id : owned) {
    if (NetworkIdentity* identity = FindSpawned(id)) Destroy(&identity->gameObject());
  }
  connection.playerObject = nullptr;
}

NetworkIdentity* NetworkServer::FindSpawned(NetId id) const {
  const auto found = spawned_.find(id);
  return found == spawned_.end() ? nullptr : found->second;
}

std::size_t NetworkServer::numPlayers() const {
  std::size_t players = 0;
  for (NetworkConnection* connection : connections()) {
    if (connection->playerObject != nullptr) ++players;
  }
  return players;
}

NetworkConnection& NetworkServer::AttachLocalClient(NetworkClient& client) {
  local_client_ = &client;
  local_connection_ = std::make_unique<NetworkConnection>(
      [&client](std::vector<std::uint8_t> packet) {
        client.QueueFromLocalServer(std::move(packet));
      },
      kLocalConnectionId);
  local_connection_->isAuthenticated = true;
  return *local_connection_;
}

void NetworkServer::QueueFromLocalClient(std::vector<std::uint8_t> packet) {
  local_inbox_.push_back(std::move(packet));
}

void NetworkServer::SendRpc(NetworkIdentity& identity, std::size_t behaviour, std::size_t function,
                            const Writer& arguments, NetworkConnection* only) {
  RemoteCallMessage call;
  call.netId = identity.net_id_;
  call.behaviourIndex = static_cast<std::uint32_t>(behaviour);
  call.functionIndex = static_cast<std::uint32_t>(function);
  Writer writer;
  writer.WriteU16(MessageType::Rpc);
  WriteMessageBody(writer, call);
  writer.WriteBytes(arguments.bytes());
  const bool to_host = local_client_ != nullptr && (only == nullptr || only->isLocal());
  if (only != nullptr && !only->isLocal()) {
    only->SendBytes(writer.bytes(), Channel::Reliable);
  } else if (only == nullptr) {
    for (NetworkConnection* connection : RemoteReady()) {
      connection->SendBytes(writer.bytes(), Channel::Reliable);
    }
  }
  if (to_host) {
    Reader reader(arguments.bytes());
    identity.behaviours()[behaviour]->InvokeRpc(function, reader);
  }
}

void NetworkServer::SendChangedState() {
  const auto ready = RemoteReady();
  for (auto& [id, identity] : spawned_) {
    Writer writer;
    writer.WriteU16(SyncUpdateMessage::kType);
    SyncUpdateMessage update{.netId = id};
    WriteMessageBody(writer, update);
    if (!WriteObjectState(*identity, writer, StateRows::Changed)) continue;
    for (NetworkConnection* connection : ready)
      connection->SendBytes(writer.bytes(), Channel::Reliable);
    for (NetworkBehaviour* behaviour : identity->behaviours()) behaviour->ClearDirty();
  }
}

void NetworkServer::SendTransformSnapshots() {
  SnapshotFrame frame;
  for (auto& [id, identity] : spawned_) {
    auto* transform = identity->gameObject().GetComponent<NetworkTransform>();
    TransformSnapshotEntry entry;
    if (transform != nullptr && transform->TakeSample(time(), entry)) {
      entry.netId = id;
      frame.entries.push_back(entry);
    }
  }
  const auto ready = RemoteReady();
  if (frame.entries.empty() || ready.empty()) return;
  frame.milliseconds = static_cast<std::uint32_t>(std::lround(time() * 1000));
  for (NetworkConnection* connection : ready) {
    connection->SendBytes(connection->snapshots.Encode(frame), Channel::Unreliable);
  }
}

}  // namespace zelvaro
