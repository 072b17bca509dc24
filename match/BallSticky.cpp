/*
 * Ties the ball to an avatar with a fixed joint on a gentle collision, and on the server checks in
 * Update whether to let go. joint_ doubles as the stuck flag, and Release, also called from
 * outside, records the time that the next sticking decision takes into account.
 */
#include "match/BallSticky.h"

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/FixedJoint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "match/PlayerMovement.h"
#include "net/NetworkTime.h"

namespace zelvaro {

void BallSticky::Awake() {
  rb_ = gameObject().GetComponent<Rigidbody2D>();
}

void BallSticky::OnCollisionEnter2D(const Collision2D& collision) {
  // An existing joint blocks a second one, so the ball is held by one avatar at a time.
  if (!isServer() || joint_ || !rb_ || collision.collider == nullptr) return;
  PlayerMovement* avatar = collision.collider->gameObject().GetComponentInParent<PlayerMovement>();
  Rigidbody2D* avatarBody = avatar ? avatar->body() : nullptr;
  if (avatarBody == nullptr) return;
  if (!rules::ShouldStick(settings, rb_->velocity(), avatarBody->velocity(), NetworkTime::time(),
                          lastDetachTime_)) {
    return;
  }
  FixedJoint2D* joint = gameObject().AddComponent<FixedJoint2D>();
  joint->SetEnableCollision(true);
  joint->SetConnectedBody(avatarBody);
  joint_ = joint;
  // Matching velocities means the pair starts with no relative speed for ShouldDetach to see.
  rb_->SetVelocity(avatarBody->velocity());
}

void BallSticky::Update() {
  if (!isServer() || !joint_ || !rb_) return;
  Rigidbody2D* connected = joint_->connectedBody();
  // A joint whose other body is gone is released as well.
  if (connected == nullptr ||
      rules::ShouldDetach(settings, rb_->velocity(), connected->velocity())) {
    Release();
  }
}

void BallSticky::Release() {
  if (!joint_) return;
  // Disabled first, so the joint stops holding without depending on when Destroy removes it.
  joint_->SetEnabled(false);
  Destroy(joint_.get());
  joint_ = nullptr;
  lastDetachTime_ = NetworkTime::time();
}

}  // namespace zelvaro
