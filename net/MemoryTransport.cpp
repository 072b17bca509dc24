/*
 * Runs the Transport interface over MemoryNetwork with a small reliability protocol of its own.
 * Send numbers each packet, and reliable ones also stay in unacknowledged until their Ack arrives.
 * Poll drives the rest: it hands out queued events, handles what has arrived, then lets Resend
 * repeat, probe, time out and close. Nothing is received or resent between polls, so both ends
 * must be polled. A peer's key in peers is this side's id, while remote_connection is the far
 * side's id, which goes into each datagram sent to it.
 */
#include "net/MemoryTransport.h"

#include <algorithm>

namespace zelvaro {

MemoryTransport::MemoryTransport(MemoryNetwork& network)
    : network_(network), endpoint_(network.Attach(this)) {}

MemoryTransport::~MemoryTransport() {
  Stop();
  network_.Detach(endpoint_);
}

TransportEvent MemoryTransport::Event(TransportEvent::Kind kind, ConnectionId connection) {
  TransportEvent event;
  event.kind = kind;
  event.connection = connection;
  return event;
}

Result<void> MemoryTransport::StartServer(std::size_t maxConnections) {
  if (active()) return MakeError("transport already running");
  // The port found is kept in port_, so a restart asks for the same one.
  if (port_ == 0) port_ = network_.FreePort();
  if (network_.Listener(port_) != 0) {
    return MakeError("port " + std::to_string(port_) + " already in use");
  }
  network_.Listen(port_, endpoint_);
  mode_ = Mode::Server;
  max_connections_ = maxConnections;
  return {};
}

Result<void> MemoryTransport::StartClient(const std::string&) {
  if (active()) return MakeError("transport already running");
  mode_ = Mode::Client;
  const ConnectionId id = next_id_++;
  const std::uint32_t server = network_.Listener(port_);
  if (server == 0) {
    // With no listener the start still succeeds; the failure comes out as Disconnected at the next
    // Poll.
    local_events_.push_back(Event(TransportEvent::Kind::Disconnected, id));
    return {};
  }
  Peer& peer = peers_[id];
  peer.remote_endpoint = server;
  Datagram connect;
  connect.to_endpoint = server;
  connect.kind = Kind::Connect;
  connect.from_endpoint = endpoint_;
  // The server puts this id into its replies, which is how Handle finds the peer again.
  connect.from_connection = id;
  Transmit(std::move(connect));
  return {};
}

void MemoryTransport::Stop() {
  for (auto& [id, peer] : peers_) {
    // Before the Accept a client does not know the far side's id, so it could not address a Close.
    if (peer.established) SendControl(peer, Kind::Close, 0);
  }
  peers_.clear();
  local_events_.clear();
  network_.StopListening(endpoint_);
  mode_ = Mode::Stopped;
}

void MemoryTransport::SendControl(const Peer& peer, Kind kind, ConnectionId from_connection) {
  Datagram datagram;
  datagram.to_endpoint = peer.remote_endpoint;
  datagram.to_connection = peer.remote_connection;
  datagram.kind = kind;
  datagram.from_connection = from_connection;
  Transmit(std::move(datagram));
}

void MemoryTransport::Transmit(Datagram datagram) {
  datagram.from = endpoint_;
  network_.Transmit(std::move(datagram));
}

void MemoryTransport::SendAck(const Peer& peer, std::uint64_t sequence) {
  Datagram ack;
  ack.to_endpoint = peer.remote_endpoint;
  ack.to_connection = peer.remote_connection;
  ack.kind = Kind::Ack;
  ack.sequence = sequence;
  Transmit(std::move(ack));
}

void MemoryTransport::Send(ConnectionId connection, Channel channel,
                           std::span<const std::uint8_t> bytes) {
  const auto found = peers_.find(connection);
  // A closing peer takes no new data, so its unacknowledged packets can only run out.
  if (found == peers_.end() || !found->second.established || found->second.closing) return;
  Peer& peer = found->second;
  if (channel == Channel::Reliable) {
    return SendReliable(peer, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), false);
  }
  Datagram datagram;
  datagram.to_endpoint = peer.remote_endpoint;
  datagram.to_connection = peer.remote_connection;
  datagram.channel = channel;
  datagram.bytes.assign(bytes.begin(), bytes.end());
  // Each kind has its own counter because the receiver checks each against its own record.
  datagram.sequence =
      channel == Channel::Unsequenced ? peer.next_unsequenced++ : peer.next_unreliable++;
  Transmit(std::move(datagram));
}

void MemoryTransport::SendReliable(Peer& peer, std::vector<std::uint8_t> bytes, bool probe) {
  Datagram datagram;
  datagram.to_endpoint = peer.remote_endpoint;
  datagram.to_connection = peer.remote_connection;
  datagram.channel = Channel::Reliable;
  datagram.probe = probe;
  datagram.bytes = bytes;
  datagram.sequence = peer.next_reliable++;
  // Stored with all that Resend needs, since the first try may be lost. The copy is dropped when
  // the Ack arrives or the peer is erased.
  peer.unacknowledged[datagram.sequence] = Pending{.bytes = std::move(bytes),
                                                   .first_sent = network_.now(),
                                                   .last_sent = network_.now(),
                                                   .wait = network_.conditions.retransmitInterval,
                                                   .probe = probe};
  Transmit(std::move(datagram));
}

void MemoryTransport::Disconnect(ConnectionId connection) {
  const auto found = peers_.find(connection);
  if (found == peers_.end() || found->second.closing) return;
  // Only marks the peer. It stays until its reliable packets are acknowledged or time out, so data
  // sent just before still gets through; Resend then sends the Close. The flag also keeps a second
  // Disconnected from being reported.
  found->second.closing = true;
  local_events_.push_back(Event(TransportEvent::Kind::Disconnected, connection));
}

bool MemoryTransport::Delivering() const {
  for (const auto& [id, peer] : peers_) {
    // The caller has already been told that this connection is gone, so its leftovers do not
    // count. Neither do probes, which carry none of the caller's data.
    if (peer.closing) continue;
    for (const auto& [sequence, pending] : peer.unacknowledged) {
      if (!pending.probe) return true;
    }
  }
  return false;
}

void MemoryTransport::Poll(std::vector<TransportEvent>& events) {
  for (auto& event : local_events_) events.push_back(std::move(event));
  local_events_.clear();
  if (!active()) return;
  // Arrivals are handled before Resend, so an Ack that is due prevents a needless repeat or
  // time-out in the same poll.
  for (Datagram& datagram : network_.Arrived(endpoint_)) Handle(datagram, events);
  Resend(network_.now(), events);
}

void MemoryTransport::Resend(double now, std::vector<TransportEvent>& events) {
  for (auto it = peers_.begin(); it != peers_.end();) {
    Peer& peer = it->second;
    if (peer.closing && peer.unacknowledged.empty()) {
      if (peer.established) SendControl(peer, Kind::Close, 0);
      it = peers_.erase(it);
      continue;
    }
    // Something reliable waited for the whole limit and nothing at all was acknowledged.
    if (peer.established && !peer.unacknowledged.empty() &&
        now - std::max(peer.last_acknowledged, peer.unacknowledged.begin()->second.first_sent) >=
            timeouts.giveUpAfter) {
      // The limit runs from the later of two times. With a limit of 10 s, a last acknowledgement
      // at 3 s and a packet first sent at 8 s, the peer is dropped at 18 s, not at 13 s.
      if (!peer.closing) events.push_back(Event(TransportEvent::Kind::Disconnected, it->first));
      it = peers_.erase(it);
      continue;
    }
    if (peer.established && !peer.closing && peer.unacknowledged.empty() &&
        now - peer.last_acknowledged >= timeouts.keepAlive) {
      // The Ack of this empty packet renews last_acknowledged; if none comes, the time-out above
      // ends the silent connection. As it needs an empty unacknowledged, a second probe cannot go
      // out while one is waiting.
      SendReliable(peer, {}, true);
    }
    for (auto& [sequence, pending] : peer.unacknowledged) {
      if (now - pending.last_sent < pending.wait) continue;
      pending.last_sent = now;
      // Starting at 0.1 s, the waits run 0.1, 0.2, 0.4, 0.8 and so on up to the cap.
      pending.wait = std::min(pending.wait * 2, timeouts.retransmitCap);
      Datagram datagram;
      datagram.to_endpoint = peer.remote_endpoint;
      datagram.to_connection = peer.remote_connection;
      // The repeat keeps its sequence number, by which the receiver knows it from new data. Kind
      // and channel keep their defaults, Data and Reliable.
      datagram.sequence = sequence;
      datagram.probe = pending.probe;
      datagram.bytes = pending.bytes;
      Transmit(std::move(datagram));
    }
    ++it;
  }
}

void MemoryTransport::Handle(Datagram& datagram, std::vector<TransportEvent>& events) {
  // A Connect is handled before the lookup because it cannot name a connection on this side yet.
  if (datagram.kind == Kind::Connect) return HandleConnect(datagram, events);
  const auto found = peers_.find(datagram.to_connection);
  // Late datagrams for a peer already erased end here.
  if (found == peers_.end()) return;
  Peer& peer = found->second;
  const ConnectionId id = found->first;
  switch (datagram.kind) {
    case Kind::Accept:
      peer.remote_connection = datagram.from_connection;
      peer.established = true;
      peer.last_acknowledged = network_.now();
      events.push_back(Event(TransportEvent::Kind::Connected, id));
      break;
    case Kind::Reject:
    case Kind::Close:
      if (!peer.closing) events.push_back(Event(TransportEvent::Kind::Disconnected, id));
      // This ends the life of peer; id is a copy and stays valid.
      peers_.erase(found);
      break;
    case Kind::Ack:
      // A second copy of an Ack erases nothing but still renews the time below.
      peer.unacknowledged.erase(datagram.sequence);
      peer.last_acknowledged = network_.now();
      break;
    case Kind::Data: HandleData(peer, id, datagram, events); break;
    case Kind::Connect: break;
  }
}

void MemoryTransport::HandleConnect(const Datagram& datagram, std::vector<TransportEvent>& events) {
  if (mode_ != Mode::Server) return;
  Peer peer;
  peer.remote_endpoint = datagram.from_endpoint;
  peer.remote_connection = datagram.from_connection;
  if (peers_.size() >= max_connections_) {
    // The refused peer is only a local holding the return address; it never enters peers and
    // causes no event.
    SendControl(peer, Kind::Reject, 0);
    return;
  }
  const ConnectionId id = next_id_++;
  peer.established = true;
  peer.last_acknowledged = network_.now();
  // Tells the client which id to send to. It must come before the move below, which empties peer.
  SendControl(peer, Kind::Accept, id);
  peers_[id] = std::move(peer);
  events.push_back(Event(TransportEvent::Kind::Connected, id));
}

void MemoryTransport::HandleData(Peer& peer, ConnectionId id, Datagram& datagram,
                                 std::vector<TransportEvent>& events) {
  if (peer.closing) return;
  auto deliver = [&](std::vector<std::uint8_t> bytes, Channel channel) {
    TransportEvent event = Event(TransportEvent::Kind::Data, id);
    event.channel = channel;
    event.data = std::move(bytes);
    events.push_back(std::move(event));
  };
  if (datagram.channel == Channel::Unreliable) {
    // Only newer packets pass: after 7, a late 6 or a second 7 is dropped.
    if (datagram.sequence <= peer.newest_unreliable) return;
    peer.newest_unreliable = datagram.sequence;
    return deliver(std::move(datagram.bytes), Channel::Unreliable);
  }
  if (datagram.channel == Channel::Unsequenced) {
    auto& seen = peer.unsequenced_seen;
    // Numbers this old have been pruned from seen, so a repeat could not be recognised and all are
    // refused. If the window were 4 and the newest number 10, 6 would be refused and 7 still
    // looked up.
    if (!seen.empty() && datagram.sequence + kUnsequencedWindow <= *seen.rbegin()) return;
    if (!seen.insert(datagram.sequence).second) return;
    while (*seen.begin() + kUnsequencedWindow <= *seen.rbegin()) seen.erase(seen.begin());
    return deliver(std::move(datagram.bytes), Channel::Unsequenced);
  }
  // Repeats are acknowledged too: the earlier Ack may have been lost, and the sender resends until
  // one arrives.
  SendAck(peer, datagram.sequence);
  if (datagram.sequence < peer.next_delivery) return;
  // A second copy of a packet that is already waiting changes nothing, as emplace keeps the first.
  peer.early.emplace(datagram.sequence, Arrival{std::move(datagram.bytes), datagram.probe});
  for (auto next = peer.early.find(peer.next_delivery); next != peer.early.end();
       next = peer.early.find(peer.next_delivery)) {
    // If 5 is due while 6 and 7 wait, the arrival of 5 releases all three and next_delivery
    // becomes 8. A probe uses up its number without being delivered, or the packets behind it
    // would wait forever.
    if (!next->second.probe) deliver(std::move(next->second.bytes), Channel::Reliable);
    peer.early.erase(next);
    ++peer.next_delivery;
  }
}

}  // namespace zelvaro
