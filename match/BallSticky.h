#pragma once

#include "engine/ObjectRef.h"
#include "match/rules/BallStickiness.h"
#include "net/NetworkBehaviour.h"

namespace zelvaro {

class FixedJoint2D;
class Rigidbody2D;

// Server: the ball sticks to an avatar that meets it gently (a fixed joint, collisions kept)
// and comes free when the two move apart quickly.
class BallSticky : public NetworkBehaviour {
 public:
  rules::StickySettings settings;  // stick below 2.5 units/s, free above 5, 0.2 s apart

  bool stuck() const { return static_cast<bool>(joint_); }
  // Frees the ball now. A fixed joint holds the two rigidly, so they never move apart on their
  // own: the ball's controller frees it before a kick, a lift and the reset after a goal.
  void Release();

  void Awake() override;
  void Update() override;
  void OnCollisionEnter2D(const Collision2D& collision) override;

 private:
  ObjectRef<Rigidbody2D> rb_;
  ObjectRef<FixedJoint2D> joint_;
  double lastDetachTime_ = 0.0;
};

}  // namespace zelvaro
