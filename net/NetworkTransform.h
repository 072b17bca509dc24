#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "common/base/Vector.h"
#include "net/NetworkBehaviour.h"
#include "net/Protocol.h"

namespace zelvaro {

// Replicates an object's position, rotation and velocity from the server to the clients as
// snapshots on the unreliable channel. A client shows the object at the render time its
// NetworkClient's playback clock gives (a little behind the newest snapshot, by as much as the
// measured jitter asks), interpolating between the two snapshots around that moment; past the
// newest one it carries the object on at its last velocity for a short while. When a late
// snapshot changes a path already shown (after such an extrapolation), the difference is blended
// away within about 0.1 s instead of jumping; a snapshot far off the path its neighbour's
// velocities allow is a teleport (a kick-off reset) and is shown at once when its time comes.
// Positions travel in hundredths of a unit, rotations in 256ths of a turn, velocities in tenths
// of a unit per second.
class NetworkTransform : public NetworkBehaviour {
 public:
  // Snapshots per second (server).
  float sendRate = 30;
  // Server: the object's velocity; unset, the Rigidbody2D's, or without one worked out from
  // successive positions.
  std::function<Vector2()> readVelocity;
  // Client: puts the interpolated sample on the object; unset, on its Rigidbody2D (pose and
  // velocity), or without one on the Transform (position keeping z, and rotation).
  std::function<void(Vector2 position, float rotation, Vector2 velocity)> applySample;
  // Client: set for an object the phone moves itself (its own avatar, predicted): every new
  // snapshot goes here as it arrives, with its server time, and nothing is interpolated.
  std::function<void(double server_time, Vector2 position, Vector2 velocity)> onSnapshot;

  // Client: shows the object here at once and forgets the buffered snapshots, so the correction
  // is not undone by older samples still in flight (explicit snaps such as a wall push-back).
  void Teleport(Vector2 position, Vector2 velocity = {});
  // Client: the velocity of the last applied sample.
  Vector2 velocity() const { return velocity_; }

  // Server, once a frame: fills the entry and returns true when a snapshot is due: once in each
  // slot of 1 / sendRate seconds of network time, the same slots for every body, so bodies of
  // one rate go out together. A body at rest is sent once a second only.
  bool TakeSample(double network_time, TransformSnapshotEntry& entry);
  // Client: a received snapshot; older ones than the newest are dropped.
  void AddSnapshot(double server_time, const TransformSnapshotEntry& entry);
  // Client, once a frame: shows the object as it was at render_time (server seconds).
  void Interpolate(double render_time);

  // Seconds an object is carried on past its newest snapshot; about seven lost in a row.
  static constexpr double kLongestExtrapolation = 0.25;
  // Units a snapshot may lie off the path its and its predecessor's velocities describe before
  // it counts as a teleport.
  static constexpr float kTeleportDistance = 3;
  // Seconds after which all but 5 % of a correction is blended away.
  static constexpr double kBlendSeconds = 0.1;

 private:
  struct Snapshot {
    double time = 0;
    Vector2 position;
    float rotation = 0;
    Vector2 velocity;
    bool teleport = false;  // reached by a jump, not by moving from the one before
  };

  Snapshot Sample(double render_time) const;
  void Apply(Vector2 position, float rotation, Vector2 velocity);

  bool has_slot_ = false;
  std::int64_t slot_ = 0;       // the last slot sampled
  std::int64_t sent_slot_ = 0;  // the last slot sent
  bool has_sent_ = false;
  TransformSnapshotEntry last_sent_;
  int unchanged_sends_ = 0;
  Vector2 last_position_;
  double last_sample_time_ = -1;
  std::deque<Snapshot> buffer_;
  double newest_ = -1;
  Vector2 velocity_;
  double last_render_time_ = -1;
  Vector2 last_sample_;  // the position the last frame's sample had, before blending
  Vector2 blend_;        // what is still shown off the samples, fading

};

}  // namespace zelvaro
