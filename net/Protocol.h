#pragma once

// The wire format of the networking layer: channels, message types and the records of the
// layer's own messages. Every packet is a message type (u16, little-endian) followed by the body
// that the record's Serialize lists; docs/protocol.md describes the layout and what a receiver
// rejects.

#include <cstdint>
#include <string>

namespace zelvaro {

// Identifies one connection of a transport; never reused while the transport runs.
using ConnectionId = std::uint32_t;

enum class Channel : std::uint8_t {
  Reliable = 0,    // delivered once and in order
  Unreliable = 1,  // may be lost; late packets are dropped, never delivered out of order
  // May be lost; delivered as it arrives, even after a newer one: for messages the receiver
  // orders itself, which later unreliable packets must not push out.
  Unsequenced = 2,
};

// Net id 0 is "no object".
using NetId = std::uint32_t;

namespace MessageType {
inline constexpr std::uint16_t AuthRequest = 1;
inline constexpr std::uint16_t AuthResult = 2;
inline constexpr std::uint16_t Ready = 3;
inline constexpr std::uint16_t Spawn = 4;
inline constexpr std::uint16_t Destroy = 5;
inline constexpr std::uint16_t SyncUpdate = 6;
inline constexpr std::uint16_t Command = 7;
inline constexpr std::uint16_t Rpc = 8;
inline constexpr std::uint16_t Ping = 9;
inline constexpr std::uint16_t Pong = 10;
inline constexpr std::uint16_t TransformSnapshots = 11;
inline constexpr std::uint16_t SnapshotAck = 12;
inline constexpr std::uint16_t KeepAlive = 13;
// Types from here on belong to the game (join messages and the like).
inline constexpr std::uint16_t FirstGameMessage = 64;
}  // namespace MessageType

// Client → server, first message of a connection: what the authenticator judges.
struct AuthRequestMessage {
  static constexpr std::uint16_t kType = MessageType::AuthRequest;
  std::string credential;

  template <typename Stream>
  bool Serialize(Stream& stream) {
    return stream.String(credential);
  }
};

// Server → client: the authenticator's decision. A rejected client is disconnected after it.
struct AuthResultMessage {
  static constexpr std::uint16_t kType = MessageType::AuthResult;
  bool accepted = false;
  std::string reason;

  template <typename Stream>
  bool Serialize(Stream& stream) {
    return stream.Bool(accepted) && stream.String(reason);
  }
};

// Client → server: the client has loaded its scene and wants every spawned object.
struct ReadyMessage {
  static constexpr std::uint16_t kType = MessageType::Ready;
  template <typename Stream>
  bool Serialize(Stream&) {
    return true;
  }
};

// Server → client. Followed by the object's full state (see SyncUpdateMessage).
struct SpawnMessage {
  static constexpr std::uint16_t kType = MessageType::Spawn;
  NetId netId = 0;
  std::uint32_t templateId = 0;
  bool isOwner = false;        // the receiving connection owns the object
  bool isLocalPlayer = false;  // the object is the receiving connection's player object
  float x = 0, y = 0, z = 0;
  float rotation = 0;  // degrees about z

  template <typename Stream>
  bool Serialize(Stream& stream) {
    return stream.VarUint(netId) && stream.U32(templateId) && stream.Bool(isOwner) &&
           stream.Bool(isLocalPlayer) && stream.Float(x) && stream.Float(y) && stream.Float(z) &&
           stream.Float(rotation);
  }
};

// Server → client.
struct DestroyMessage {
  static constexpr std::uint16_t kType = MessageType::Destroy;
  NetId netId = 0;

  template <typename Stream>
  bool Serialize(Stream& stream) {
    return stream.VarUint(netId);
  }
};

// Server → client. Followed by a behaviour mask (var uint: bit b = the object's b-th networked
// behaviour has rows), then per such behaviour its row mask (var uint: bit n = synchronised
// variable n in declaration order) and the rows in bit order.
struct SyncUpdateMessage {
  static constexpr std::uint16_t kType = MessageType::SyncUpdate;
  NetId netId = 0;

  template <typename Stream>
  bool Serialize(Stream& stream) {
    return stream.VarUint(netId);
  }
};

// Client → server (command) and server → client (call). Followed by the arguments in order.
struct RemoteCallMessage {
  NetId netId = 0;
  std::uint32_t behaviourIndex = 0;  // among the object's networked behaviours
  std::uint32_t functionIndex = 0;   // among the behaviour's commands or calls, declaration order

  template <typename Stream>
  bool Serialize(Stream& stream) {
    return stream.VarUint(netId) && stream.VarUint(behaviourIndex) && stream.VarUint(functionIndex);
  }
};

// Client → server, on the unreliable channel.
struct PingMessage {
  static constexpr std::uint16_t kType = MessageType::Ping;
  double clientTime = 0;  // seconds of the client's real clock

  template <typename Stream>
  bool Serialize(Stream& stream) {
    return stream.Double(clientTime);
  }
};

// Server → client, answering one ping.
struct PongMessage {
  static constexpr std::uint16_t kType = MessageType::Pong;
  double clientTime = 0;  // echoed from the ping
  double serverTime = 0;  // the server's network time when it answered

  template <typename Stream>
  bool Serialize(Stream& stream) {
    return stream.Double(clientTime) && stream.Double(serverTime);
  }
};

// Server → client, unreliable: the body is bit-packed and encoded against a baseline the client
// acknowledged (net/TransformSnapshotCodec.h, docs/protocol.md), so it has no record here.

// Client → server, unreliable: the newest transform snapshot received.
struct SnapshotAckMessage {
  static constexpr std::uint16_t kType = MessageType::SnapshotAck;
  std::uint8_t sequence = 0;

  template <typename Stream>
  bool Serialize(Stream& stream) {
    return stream.U8(sequence);
  }
};

// Either way, unreliable: sent only when nothing else went to the other end for a while, so that
// a silent link means a dead one (NetworkConnection::SilentFor).
struct KeepAliveMessage {
  static constexpr std::uint16_t kType = MessageType::KeepAlive;
  template <typename Stream>
  bool Serialize(Stream&) {
    return true;
  }
};

// One body's sample, quantized: position in hundredths of a unit, rotation in 256ths of a turn,
// velocity in tenths of a unit per second.
struct TransformSnapshotEntry {
  NetId netId = 0;
  std::int32_t x = 0, y = 0;
  std::uint8_t rotation = 0;
  std::int32_t velocityX = 0, velocityY = 0;

  bool operator==(const TransformSnapshotEntry&) const = default;
};

}  // namespace zelvaro
