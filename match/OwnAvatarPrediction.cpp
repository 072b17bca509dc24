#include "match/OwnAvatarPrediction.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "match/PlayerMovement.h"
#include "match/rules/BackWall.h"
#include "match/rules/CommandInput.h"
#include "match/rules/MotionPhases.h"
#include "net/NetworkTime.h"
#include "net/NetworkTransform.h"

namespace zelvaro {
namespace {

// The server's snapshots round velocities to tenths: below this an avatar stands.
constexpr float kStandingSpeed = 0.05f;
// Units above the ground that still count as on it.
constexpr float kGroundTolerance = 0.01f;

}  // namespace

void OwnAvatarPrediction::Attach(PlayerMovement& player) {
  player_ = &player;
  if (auto* sync = gameObject().GetComponent<NetworkTransform>()) {
    sync->onSnapshot = [this](double server_time, Vector2 position, Vector2 velocity) {
      OnServerSnapshot(server_time, position, velocity);
    };
  }
}

void OwnAvatarPrediction::LateUpdate() {
  if (!player_) return;
  if (!started_) {
    started_ = true;
    position_ = transform().position().xy();
  }
  const float seconds = Time::deltaTime();
  Step(seconds);
  WorkInCorrection(seconds);
  const double now = NetworkTime::time();
  history_.push_back({now, position_ + pending_, velocity_});
  while (history_.size() > 2 && now - history_.front().time > kHistorySeconds) history_.pop_front();
  Show();
}

// The server's movement, one frame of it: PlayerMovement::Move's run velocity for the input the
// phone sends, Jump's take-off from what the avatar's ground check touches, gravity on the body,
// the back wall's snap. The avatar stands on what its ground check finds (the pitch, a goal's
// roof) and never sinks below the lowest place the server had it standing.
void OwnAvatarPrediction::Step(float seconds) {
  PlayerMovement& player = *player_;
  const bool onFloor = knowsGround_ && position_.y <= groundY_ + kGroundTolerance;
  const bool grounded = onFloor || (knowsGround_ && velocity_.y <= 0 && player.IsGrounded());
  if (player.isFrozen) {
    velocity_.x = 0;
  } else {
    const float input = rules::MoveInputAtWall(player.chosenRole.get(), position_.x,
                                               player.horizontalInput);
    velocity_.x = rules::MoveVelocityX(player.speed, rules::SanitisedMoveInput(input),
                                       PlayerMovement::kPhysicsStep);
  }
  if (grounded) velocity_.y = std::max(velocity_.y, 0.0f);
  if (jumpPressed_ && grounded && !player.isFrozen) velocity_.y = player.jumpForce;
  jumpPressed_ = false;
  if (knowsGround_ && !(grounded && velocity_.y <= 0)) {
    const Rigidbody2D* body = player.body();
    velocity_.y += Physics2D::gravity().y * (body ? body->gravityScale() : 1.0f) * seconds;
  }
  position_ += velocity_ * seconds;
  if (knowsGround_ && position_.y < groundY_) {
    position_.y = groundY_;
    velocity_.y = std::max(velocity_.y, 0.0f);
  }
  if (std::optional<Vector2> snapped = rules::BackWallSnap(player.chosenRole.get(), position_)) {
    position_ = *snapped;
    velocity_.x = 0;
  }
}

// An even share of the correction each frame, so the whole of it is in after kBlendSeconds.
void OwnAvatarPrediction::WorkInCorrection(float seconds) {
  if (pendingLeft_ <= 0) return;
  const auto share = static_cast<float>(std::min(1.0, seconds / pendingLeft_));
  const Vector2 part = pending_ * share;
  position_ += part;
  pending_ -= part;
  pendingLeft_ -= seconds;
  if (pendingLeft_ <= 0) pending_ = {};
}

void OwnAvatarPrediction::Show() {
  if (Rigidbody2D* body = player_->body()) {
    body->SetPosition(position_);
    body->SetVelocity(velocity_);
    return;
  }
  transform().SetPosition({position_.x, position_.y, transform().position().z});
}

OwnAvatarPrediction::Predicted OwnAvatarPrediction::At(double time) const {
  if (time <= history_.front().time) return history_.front();
  for (std::size_t index = 1; index < history_.size(); ++index) {
    const Predicted& to = history_[index];
    if (to.time < time) continue;
    const Predicted& from = history_[index - 1];
    const auto t = static_cast<float>((time - from.time) / (to.time - from.time));
    return {time, Vector2::Lerp(from.position, to.position, t),
            Vector2::Lerp(from.velocity, to.velocity, t)};
  }
  return history_.back();
}

void OwnAvatarPrediction::OnServerSnapshot(double server_time, Vector2 position,
                                           Vector2 velocity) {
  if (std::fabs(velocity.y) < kStandingSpeed && (!knowsGround_ || position.y < groundY_)) {
    knowsGround_ = true;
    groundY_ = position.y;
  }
  if (history_.empty()) {
    position_ = position;
    velocity_ = velocity;
    started_ = true;
    return;
  }
  const Predicted then = At(server_time - NetworkTime::rtt() / 2 - inputLag);
  const Vector2 off = position - then.position;
  if (off.magnitude() > kSnapDistance) {
    position_ = position;
    velocity_ = velocity;
    pending_ = {};
    pendingLeft_ = 0;
    history_.clear();
    return;
  }
  if (off.magnitude() < kDeadZone) return;
  pending_ += off;
  pendingLeft_ = kBlendSeconds;
  for (Predicted& predicted : history_) predicted.position += off;
}

}  // namespace zelvaro
