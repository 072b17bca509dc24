/*
 * Accepts connections, keeps the table of spawned objects and sends their state to clients that
 * are ready. Pump polls the transport, handles the events, closes late or silent connections, then
 * sends changed state, transform snapshots and keep-alives before flushing. A connection moves
 * from opened to authenticated to ready, and broadcasts go through ForEachReady. Dropping one only
 * asks the transport to disconnect; its entry stays in connections_ until a Disconnected event or
 * Stop removes it. Spawning sends an object's full state, after which changed rows follow.
 */
#include "net/NetworkServer.h"

#include <cmath>
#include <cstdio>

#include "common/base/Log.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkTransform.h"
#include "net/ObjectState.h"
#include "net/RemoteCallCodec.h"
#include "net/RemoteFunction.h"

namespace zelvaro {

namespace {

std::string Describe(const NetworkConnection& connection) {
  return "connection " + std::to_string(connection.connectionId());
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
  // Does nothing itself: HandleEvent has already restarted the silence clock for the packet. It
  // must still be registered, because HandlePacket drops a connection whose message is not
  // Handled.
  handlers_.Register<KeepAliveMessage>([](NetworkConnection&, KeepAliveMessage&) {},
                                       Authentication::NotRequired);
  handlers_.Register<SnapshotAckMessage>(
      [](NetworkConnection& connection, SnapshotAckMessage& ack) {
        connection.snapshots.Acknowledge(ack.sequence);
      });
}

Result<void> NetworkServer::Start(Transport& transport, std::size_t maxConnections, double now) {
  if (active()) return MakeError("server already running");
  if (auto started = transport.StartServer(maxConnections); !started) return started;
  // Set only after the transport has started, so a failed start leaves the server unchanged.
  transport_ = &transport;
  started_at_ = now_ = now;
  spawned_.RestartIds();
  return {};
}

void NetworkServer::Stop() {
  // Objects go first, while the transport and connections exist, because Destroy announces the
  // removals through them. The connections are then freed without raising onDisconnected.
  if (!active()) return;
  while (!spawned_.empty()) Destroy(&spawned_.all().begin()->second->gameObject());
  connections_.clear();
  transport_->Stop();
  transport_ = nullptr;
}

void NetworkServer::Pump(double now) {
  if (!active()) return;
  now_ = now;
  events_.clear();
  transport_->Poll(events_);
  for (TransportEvent& event : events_) HandleEvent(event);
  CloseUnauthenticated();
  CloseSilent();
  const SnapshotFrame snapshots = TakeTransformSamples();
  // State goes out just ahead of a transform snapshot, or once stateHoldSeconds have passed since
  // the last pass. With a hold of 0.1 s, a field changed 0.03 s after a pass waits for the next
  // transform sample or for the remaining 0.07 s.
  if (!snapshots.entries.empty() || now_ - state_sent_at_ >= stateHoldSeconds) SendChangedState();
  SendTransformSnapshots(snapshots);
  SendKeepAlives();
  for (auto& [id, pending] : connections_) pending.connection->stats().Update(now);
  transport_->Flush();
}

void NetworkServer::HandleEvent(TransportEvent& event) {
  switch (event.kind) {
    case TransportEvent::Kind::Connected: {
      Pending& pending = connections_[event.connection];
      pending.connection = std::make_unique<NetworkConnection>(transport_, event.connection);
      // With a timeout of 5 s, a connection opened at 12 s is dropped by the first pump at 17 s or
      // later unless it has passed.
      pending.deadline = now_ + authenticationTimeout;
      pending.connection->Opened(now_);
      LogInfo("[Net] connection " + std::to_string(event.connection) + " opened");
      break;
    }
    case TransportEvent::Kind::Disconnected: CloseConnection(event.connection); break;
    case TransportEvent::Kind::Data:
      if (NetworkConnection* connection = FindConnection(event.connection)) {
        connection->CountReceived(event.data.size(), now_);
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
  // The callback runs while the connection and its ownership are intact, so it can still find and
  // destroy the objects. It is raised only for connections that passed authentication, as
  // onConnected is. ForgetOwner then deals with objects still owned, before erase frees the
  // connection.
  if (connection.isAuthenticated && onDisconnected) onDisconnected(connection);
  spawned_.ForgetOwner(connection);
  connections_.erase(found);
}

void NetworkServer::CloseUnauthenticated() {
  for (auto& [id, pending] : connections_) {
    // Dropped entries remain in the map, so isClosing keeps the warning from repeating every pump.
    // Drop erases nothing, which keeps this loop's iterator valid.
    if (!pending.connection->isAuthenticated && !pending.connection->isClosing() &&
        now_ >= pending.deadline) {
      Drop(*pending.connection, "no credential within " +
                                    std::to_string(static_cast<int>(authenticationTimeout)) + " s");
    }
  }
}

void NetworkServer::CloseSilent() {
  for (auto& [id, pending] : connections_) {
    NetworkConnection& connection = *pending.connection;
    if (!connection.isClosing() && connection.SilentFor(now_, silenceTimeout)) {
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%.1f", silenceTimeout);
      // Set before the drop so that onDisconnected can tell a lost link from a chosen close.
      connection.linkLost = true;
      Drop(connection, std::string("nothing heard for ") + seconds + " s");
    }
  }
}

void NetworkServer::SendKeepAlives() {
  KeepAliveMessage keepAlive;
  for (auto& [id, pending] : connections_) {
    NetworkConnection& connection = *pending.connection;
    // A packet sent since the last check restarts the clock, and a keep-alive counts as one. With
    // an interval of 2 s and pumps every 0.1 s, one sent at 12.0 dates the clock 12.1 at the next
    // pump, so the next is due at 14.1.
    if (!connection.isClosing() && connection.QuietFor(now_, keepAliveInterval)) {
      connection.Send(keepAlive, Channel::Unreliable);
    }
  }
}

void NetworkServer::OnAuthRequest(NetworkConnection& connection, AuthRequestMessage& message) {
  if (connection.isAuthenticated) return Drop(connection, "second credential");
  const AuthDecision decision =
      authenticator ? authenticator(connection, message.credential) : AuthDecision::Accept();
  AuthResultMessage result{.accepted = decision.accepted, .reason = decision.reason};
  // Sent before a possible Disconnect, after which SendBytes discards everything.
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
  // The newcomer gets the full state of the spawned objects. Dirty marks stay set, because clients
  // that were ready earlier still need those changes; the newcomer gets them again with the next
  // SendChangedState.
  for (const auto& [id, identity] : spawned_.all()) SendSpawn(*identity, connection);
  if (onReady) onReady(connection);
}

bool NetworkServer::OnCommand(NetworkConnection& connection, Reader& reader) {
  RemoteCallTarget target;
  if (!DecodeRemoteCall(RemoteCallDirection::Command, reader, spawned_, target)) return false;
  // A call that decodes but finds no behaviour is passed over as handled, not treated as a bad
  // packet.
  if (target.behaviour == nullptr) return true;
  const RemoteFunctionBase& function = *target.behaviour->commands()[target.function];
  // Owners are compared by address, so an object of the server, whose owner is null, refuses such
  // commands from every client.
  if (function.ownership() == Ownership::Required &&
      target.identity->connectionToClient() != &connection) {
    LogWarning("[Net] " + function.name() + " on '" + target.identity->gameObject().name +
               "' from " + Describe(connection) + ", which does not own it, refused");
    return reader.Fail("command for an object of another connection");
  }
  return target.behaviour->InvokeCommand(target.function, reader, connection);
}

NetworkConnection* NetworkServer::FindConnection(ConnectionId id) const {
  const auto found = connections_.find(id);
  return found == connections_.end() ? nullptr : found->second.connection.get();
}

std::vector<NetworkConnection*> NetworkServer::connections() const {
  std::vector<NetworkConnection*> all;
  for (const auto& [id, pending] : connections_) all.push_back(pending.connection.get());
  return all;
}

bool NetworkServer::Spawn(GameObject* object, NetworkConnection* owner) {
  NetworkIdentity* identity = object != nullptr ? object->GetComponent<NetworkIdentity>() : nullptr;
  if (identity == nullptr) {
    LogError("[Net] cannot spawn '" + (object ? object->name : std::string("null")) +
             "': it has no NetworkIdentity");
    return false;
  }
  // A repeated spawn succeeds without sending anything, and its owner argument is ignored.
  if (identity->server() == this) return true;
  spawned_.AddOnServer(*identity, owner);
  ForEachReady([&](NetworkConnection& connection) { SendSpawn(*identity, connection); });
  // The spawn message carried the full state, so changes made before it need not be sent again.
  for (NetworkBehaviour* behaviour : identity->behaviours()) behaviour->ClearDirty();
  return true;
}

bool NetworkServer::AddPlayerForConnection(NetworkConnection& connection, GameObject* player) {
  if (player == nullptr) return false;
  // Set before Spawn because SendSpawn reads it to mark the copy as the local player; undone when
  // the spawn fails.
  connection.playerObject = player;
  if (Spawn(player, &connection)) return true;
  connection.playerObject = nullptr;
  return false;
}

bool NetworkServer::HandPlayerToConnection(NetworkConnection& connection, GameObject* player) {
  NetworkIdentity* identity = player != nullptr ? player->GetComponent<NetworkIdentity>() : nullptr;
  if (identity == nullptr || identity->server() != this || identity->connectionToClient()) {
    return false;
  }
  // Ownership and playerObject must be in place before SendSpawn, which derives isOwner and
  // isLocalPlayer from them. Other clients are sent nothing here, since neither flag is true for
  // them.
  spawned_.GiveOwner(*identity, connection);
  connection.playerObject = player;
  if (connection.isReady) {
    // The copy it has was spawned as someone else's: it is replaced by one of its own.
    DestroyMessage destroy{.netId = identity->netId()};
    connection.Send(destroy);
    SendSpawn(*identity, connection);
  }
  return true;
}

void NetworkServer::SendSpawn(NetworkIdentity& identity, NetworkConnection& connection) {
  const Transform& transform = identity.gameObject().transform();
  SpawnMessage spawn;
  spawn.netId = identity.netId();
  spawn.templateId = identity.templateId();
  spawn.isOwner = identity.connectionToClient() == &connection;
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
  if (identity != nullptr && identity->server() == this) Unspawn(*identity);
  // The qualifier reaches the engine's Destroy; unqualified, the call would resolve to this method
  // and recurse.
  zelvaro::Destroy(object);
}

void NetworkServer::ForgetDestroyed(NetworkIdentity& identity) {
  if (identity.server() == this) Unspawn(identity);
}

void NetworkServer::Unspawn(NetworkIdentity& identity) {
  // Built before Remove, while the identity still has its net id.
  DestroyMessage destroy{.netId = identity.netId()};
  const auto bytes = EncodeMessage(destroy);
  ForEachReady(
      [&](NetworkConnection& connection) { connection.SendBytes(bytes, Channel::Reliable); });
  spawned_.Remove(identity);
}

void NetworkServer::DestroyOwnedObjects(NetworkConnection& connection) {
  // A copy, so that the loop does not depend on the live set while objects are being destroyed.
  const std::set<NetId> owned = connection.ownedObjects;
  for (NetId id : owned) {
    if (NetworkIdentity* identity = FindSpawned(id)) Destroy(&identity->gameObject());
  }
  connection.playerObject = nullptr;
}

std::size_t NetworkServer::numPlayers() const {
  std::size_t players = 0;
  for (const auto& [id, pending] : connections_) {
    if (pending.connection->playerObject != nullptr) ++players;
  }
  return players;
}

void NetworkServer::SendRpc(NetworkIdentity& identity, std::size_t behaviour, std::size_t function,
                            const Writer& arguments, NetworkConnection* only, Channel channel) {
  const auto packet = EncodeRemoteCall(RemoteCallDirection::Rpc, identity.netId(), behaviour,
                                       function, arguments.bytes());
  // Sending changed state first lets a reliable call run against the values the server had when it
  // was made.
  SendChangedState();
  if (only != nullptr) return only->SendBytes(packet, channel);
  ForEachReady([&](NetworkConnection& connection) { connection.SendBytes(packet, channel); });
}

void NetworkServer::SendChangedState() {
  // Stamped even when nothing has changed, so the hold in Pump is counted from the last pass.
  state_sent_at_ = now_;
  for (const auto& [id, identity] : spawned_.all()) {
    state_update_.Clear();
    state_update_.WriteU16(SyncUpdateMessage::kType);
    SyncUpdateMessage update{.netId = id};
    WriteMessageBody(state_update_, update);
    if (!WriteObjectState(*identity, state_update_, StateRows::Changed)) continue;
    ForEachReady([&](NetworkConnection& connection) {
      connection.SendBytes(state_update_.bytes(), Channel::Reliable);
    });
    for (NetworkBehaviour* behaviour : identity->behaviours()) behaviour->ClearDirty();
  }
}

SnapshotFrame NetworkServer::TakeTransformSamples() {
  SnapshotFrame frame;
  for (const auto& [id, identity] : spawned_.all()) {
    auto* transform = identity->gameObject().GetComponent<NetworkTransform>();
    TransformSnapshotEntry entry;
    if (transform != nullptr && transform->TakeSample(time(), entry)) {
      entry.netId = id;
      frame.entries.push_back(entry);
    }
  }
  // Rounded to whole milliseconds: 2.5 s becomes 2500.
  frame.milliseconds = static_cast<std::uint32_t>(std::lround(time() * 1000));
  return frame;
}

void NetworkServer::SendTransformSnapshots(const SnapshotFrame& frame) {
  if (frame.entries.empty()) return;
  ForEachReady([&](NetworkConnection& connection) {
    // Encoded per connection, because snapshots holds what this particular client has
    // acknowledged.
    connection.SendBytes(connection.snapshots.Encode(frame), Channel::Unreliable);
  });
}

}  // namespace zelvaro
