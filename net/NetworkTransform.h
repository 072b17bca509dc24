#pragma once

#include <deque>
#include <functional>

#include "common/base/Vector.h"
#include "net/NetworkBehaviour.h"
#include "net/Protocol.h"

namespace zelvaro {

// Replicates an object's position, rotation and velocity from the server to the clients as
// snapshots on the unreliable channel. A client shows the object as it was bufferTime before
// the newest snapshot it can have (network time less half the round trip), interpolating
// between the two snapshots around that moment, so a lost or late snapshot does not make the
// object jump. Positions travel in hundredths of a unit,
// rotations in 256ths of a turn, velocities in tenths of a unit per second.
class NetworkTransform : public NetworkBehaviour {
 public:
  // Snapshots per second (server).
  float sendRate = 30;
  // Seconds the client stays behind the server; about three snapshot intervals at 30 Hz.
  double bufferTime = 0.1;
  // Server: the object's velocity; unset, the Rigidbody2D's, or without one worked out from
  // successive positions.
  std::function<Vector2()> readVelocity;
  // Client: puts the interpolated sample on the object; unset, on its Rigidbody2D (pose and
  // velocity), or without one on the Transform (position keeping z, and rotation).
  std::function<void(Vector2 position, float rotation, Vector2 velocity)> applySample;

  // Client: shows the object here at once and forgets the buffered snapshots, so the correction
  // is not undone by older samples still in flight (explicit snaps such as a wall push-back).
  void Teleport(Vector2 position, Vector2 velocity = {});
  // Client: the velocity of the last applied sample.
  Vector2 velocity() const { return velocity_; }

  // Server, once a frame: fills the entry and returns true when a snapshot is due. A body at
  // rest is sent once a second only.
  bool TakeSample(double network_time, TransformSnapshotEntry& entry);
  // Client: a received snapshot; older ones than the newest are dropped.
  void AddSnapshot(double server_time, const TransformSnapshotEntry& entry);
  // Client, once a frame; playback_time is the server time of the newest snapshot expected.
  void Interpolate(double playback_time);

 private:
  // Seconds an object is carried on past its newest snapshot; about seven lost in a row.
  static constexpr double kLongestExtrapolation = 0.25;

  struct Snapshot {
    double time = 0;
    Vector2 position;
    float rotation = 0;
    Vector2 velocity;
  };

  void Apply(Vector2 position, float rotation, Vector2 velocity);

  double next_send_ = 0;
  bool has_sent_ = false;
  TransformSnapshotEntry last_sent_;
  int unchanged_sends_ = 0;
  Vector2 last_position_;
  double last_sample_time_ = -1;
  std::deque<Snapshot> buffer_;
  double newest_ = -1;
  Vector2 velocity_;
};

}  // namespace zelvaro
