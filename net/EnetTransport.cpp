/*
 * Runs the Transport interface over one ENet host, which a server binds to its port and a client
 * uses for a single outgoing connection. A connection's id is kept both as the key in peers and in
 * the ENet peer's data pointer, where 0 marks a peer without an id or one already given up. Send
 * and Disconnect look the peer up by id, while Poll services the host and turns ENet's events into
 * transport events. Disconnects asked for on this side are queued and come out first at the next
 * Poll.
 */
#include "net/EnetTransport.h"

#include <enet/enet.h>

#include <cstdint>

namespace zelvaro {

namespace {

constexpr std::size_t kChannelCount = 2;

// ENet wants one enet_initialize per enet_deinitialize; transports share it.
int g_enet_users = 0;

// The count rises only on success, so the next transport tries a failed initialisation again, and
// a failure must not be matched by ReleaseEnet.
bool AcquireEnet() {
  if (g_enet_users == 0 && enet_initialize() != 0) return false;
  ++g_enet_users;
  return true;
}

void ReleaseEnet() {
  if (--g_enet_users == 0) enet_deinitialize();
}

// Rounds to the nearest millisecond: 0.0126 s becomes 12.6 + 0.5, cut to 13. The cast needs a
// non-negative value that fits 32 bits.
enet_uint32 Milliseconds(double seconds) {
  return static_cast<enet_uint32>(seconds * 1000 + 0.5);
}

// ENet's throttle reads a rising round trip as congestion and then drops unreliable packets
// before they are sent; on a jittery mobile link that starves the snapshots and moves. The game's
// traffic is a few kilobytes a second, so the throttle stays fully open. ENet tells the other end
// too, so this waits for the connection to be up.
void OpenThrottle(ENetPeer* peer) {
  // The last argument is the deceleration; at 0 a worse round trip takes nothing off the throttle.
  enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                               ENET_PEER_PACKET_THROTTLE_SCALE, 0);
}

ConnectionId IdOf(const ENetPeer* peer) {
  return static_cast<ConnectionId>(reinterpret_cast<std::uintptr_t>(peer->data));
}

void SetId(ENetPeer* peer, ConnectionId id) {
  peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
}

}  // namespace

struct EnetTransport::State {
  bool enet_ready = false;
  ENetHost* host = nullptr;
  // A client's peer is entered by StartClient, a server's when its connect event arrives. The
  // pointers belong to the host and are invalid once it is destroyed.
  std::unordered_map<ConnectionId, ENetPeer*> peers;
  // Starts at 1 because 0 means no id. Stop does not reset it, so a restarted transport does not
  // hand out the earlier ids again.
  ConnectionId next_id = 1;
  // Disconnects this side asked for, reported at the next Poll.
  std::vector<TransportEvent> local_events;
};

EnetTransport::EnetTransport() : state_(std::make_unique<State>()) {
  state_->enet_ready = AcquireEnet();
}

// Stop comes first because the host must be destroyed before ENet may be shut down.
EnetTransport::~EnetTransport() {
  Stop();
  if (state_->enet_ready) ReleaseEnet();
}

bool EnetTransport::active() const {
  return state_->host != nullptr;
}

Result<void> EnetTransport::StartServer(std::size_t maxConnections) {
  if (!state_->enet_ready) return MakeError("ENet could not be initialised");
  if (active()) return MakeError("transport already running");
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = port_;
  state_->host = enet_host_create(&address, maxConnections, kChannelCount, 0, 0);
  if (state_->host == nullptr) {
    return MakeError("cannot listen on UDP port " + std::to_string(port_));
  }
  ENetAddress bound{};
  // With port 0 the system picks a free port, so the bound one is read back into port_.
  if (enet_socket_get_address(state_->host->socket, &bound) == 0) port_ = bound.port;
  return {};
}

Result<void> EnetTransport::StartClient(const std::string& address) {
  if (!state_->enet_ready) return MakeError("ENet could not be initialised");
  if (active()) return MakeError("transport already running");
  ENetAddress remote{};
  if (enet_address_set_host(&remote, address.c_str()) != 0) {
    return MakeError("cannot resolve host '" + address + "'");
  }
  remote.port = port_;
  // A null address gives a host that accepts no incoming connections; its one peer slot is for the
  // connection made below.
  state_->host = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
  if (state_->host == nullptr) return MakeError("cannot open a UDP socket");
  ENetPeer* peer = enet_host_connect(state_->host, &remote, kChannelCount, 0);
  if (peer == nullptr) {
    Stop();
    return MakeError("cannot start connecting to " + address);
  }
  // The id is set before the handshake, so the connect event in Poll keeps it, and a failed
  // attempt is reported as Disconnected under the same id.
  const ConnectionId id = state_->next_id++;
  SetId(peer, id);
  ConfigurePeer(peer);
  state_->peers[id] = peer;
  return {};
}

void EnetTransport::ConfigurePeer(ENetPeer* peer) const {
  // The 0 selects ENet's default attempt limit, which has no effect here: with minimum and maximum
  // equal, elapsed time alone decides.
  enet_peer_timeout(peer, 0, Milliseconds(timeouts.giveUpAfter), Milliseconds(timeouts.giveUpAfter));
  enet_peer_ping_interval(peer, Milliseconds(timeouts.keepAlive));
}



// ENet doubles a reliable command's wait each time it is resent, inside enet_host_service; the
// wait is clamped before every service, so it never exceeds the cap for longer than one call.
void EnetTransport::CapRetransmitWaits() const {
  const enet_uint32 cap = Milliseconds(timeouts.retransmitCap);
  for (const auto& [id, peer] : state_->peers) {
    ENetList& sent = peer->sentReliableCommands;
    for (ENetListIterator at = enet_list_begin(&sent); at != enet_list_end(&sent);
         at = enet_list_next(at)) {
      // The list node is the first member of ENetOutgoingCommand, so the node's address is also
      // the command's.
      auto* command = reinterpret_cast<ENetOutgoingCommand*>(at);
      if (command->roundTripTimeout > cap) command->roundTripTimeout = cap;
    }
  }
}

void EnetTransport::Stop() {
  if (state_->host == nullptr) return;
  // Clearing the ids and disconnecting only queues the notices; the flush sends them before the
  // host goes. No answer is awaited and no Disconnected events are reported for these peers.
  for (auto& [id, peer] : state_->peers) {
    SetId(peer, 0);
    enet_peer_disconnect(peer, 0);
  }
  enet_host_flush(state_->host);
  enet_host_destroy(state_->host);
  state_->host = nullptr;
  state_->peers.clear();
  state_->local_events.clear();
}

void EnetTransport::Send(ConnectionId connection, Channel channel,
                         std::span<const std::uint8_t> bytes) {
  const auto found = state_->peers.find(connection);
  // Bytes for an unknown or already disconnected id are dropped silently.
  if (found == state_->peers.end()) return;
  enet_uint32 flags = 0;
  if (channel == Channel::Reliable) flags = ENET_PACKET_FLAG_RELIABLE;
  if (channel == Channel::Unsequenced) flags = ENET_PACKET_FLAG_UNSEQUENCED;
  // ENet copies the bytes, so the span need only last for this call. The packet is queued and
  // leaves with the next Flush or Poll.
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
  if (packet == nullptr) return;
  // Everything unreliable shares ENet's channel 1; unsequenced packets skip its ordering.
  const enet_uint8 channel_id = channel == Channel::Reliable ? 0 : 1;
  // On success ENet owns the packet; on failure we still must destroy it.
  if (enet_peer_send(found->second, channel_id, packet) < 0) {
    enet_packet_destroy(packet);
  }
}

// Reliable data can be in two places: sent but not acknowledged, or still queued, where the
// acknowledge flag tells it from unreliable commands. ENet's own pings are reliable too, so an
// unanswered ping also counts.
bool EnetTransport::Delivering() const {
  for (const auto& [id, peer] : state_->peers) {
    if (!enet_list_empty(&peer->sentReliableCommands)) return true;
    for (ENetListIterator at = enet_list_begin(&peer->outgoingCommands);
         at != enet_list_end(&peer->outgoingCommands); at = enet_list_next(at)) {
      const auto* command = reinterpret_cast<const ENetOutgoingCommand*>(at);
      if (command->command.header.command & ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE) return true;
    }
  }
  return false;
}

void EnetTransport::Disconnect(ConnectionId connection) {
  const auto found = state_->peers.find(connection);
  if (found == state_->peers.end()) return;
  // With the id cleared, Poll ignores whatever ENet still reports for this peer, its final
  // disconnect event included, so the caller sees just the event queued below.
  SetId(found->second, 0);
  // Unlike a plain disconnect, this lets the packets already queued go out first.
  enet_peer_disconnect_later(found->second, 0);
  state_->peers.erase(found);
  TransportEvent event;
  event.kind = TransportEvent::Kind::Disconnected;
  event.connection = connection;
  state_->local_events.push_back(std::move(event));
}

void EnetTransport::Poll(std::vector<TransportEvent>& events) {
  // Handed out before the host is checked, so queued events come out ahead of anything ENet
  // reports.
  for (auto& event : state_->local_events) events.push_back(std::move(event));
  state_->local_events.clear();
  if (state_->host == nullptr) return;
  ENetEvent received;
  CapRetransmitWaits();
  // A time-out of 0 makes the call return at once with at most one event. No event (0) and an
  // error (below 0) both end the loop.
  while (state_->host != nullptr && enet_host_service(state_->host, &received, 0) > 0) {
    CapRetransmitWaits();
    TransportEvent event;
    switch (received.type) {
      case ENET_EVENT_TYPE_CONNECT:
        // Id 0 means the connection came from the other side; a client's peer has had its id since
        // StartClient.
        if (IdOf(received.peer) == 0) {
          SetId(received.peer, state_->next_id++);
          ConfigurePeer(received.peer);
        }
        OpenThrottle(received.peer);
        state_->peers[IdOf(received.peer)] = received.peer;
        event.kind = TransportEvent::Kind::Connected;
        event.connection = IdOf(received.peer);
        events.push_back(std::move(event));
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        if (IdOf(received.peer) != 0) {
          event.kind = TransportEvent::Kind::Data;
          event.connection = IdOf(received.peer);
          // Channel 1 carries both unreliable kinds, so only the packet's flag tells them apart.
          event.channel = received.channelID == 0 ? Channel::Reliable : Channel::Unreliable;
          if ((received.packet->flags & ENET_PACKET_FLAG_UNSEQUENCED) != 0) {
            event.channel = Channel::Unsequenced;
          }
          event.data.assign(received.packet->data,
                            received.packet->data + received.packet->dataLength);
          events.push_back(std::move(event));
        }
        // A received packet belongs to the receiver, so it is destroyed even when its data was
        // ignored.
        enet_packet_destroy(received.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        if (IdOf(received.peer) != 0) {
          event.kind = TransportEvent::Kind::Disconnected;
          event.connection = IdOf(received.peer);
          state_->peers.erase(event.connection);
          // ENet reuses peer slots, and a stale id here would make the next connection in this
          // slot look like the old one.
          SetId(received.peer, 0);
          events.push_back(std::move(event));
        }
        break;
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
  Flush();
}

// The totals live in the host, so they read 0 after Stop and start again with the next host.
std::uint64_t EnetTransport::sentWireBytes() const {
  return state_->host != nullptr ? state_->host->totalSentData : 0;
}

std::uint64_t EnetTransport::receivedWireBytes() const {
  return state_->host != nullptr ? state_->host->totalReceivedData : 0;
}

std::uint64_t EnetTransport::sentDatagrams() const {
  return state_->host != nullptr ? state_->host->totalSentPackets : 0;
}

void EnetTransport::Flush() {
  if (state_->host == nullptr) return;
  CapRetransmitWaits();
  enet_host_flush(state_->host);
}

}  // namespace zelvaro
