#include "match/rules/BallSpeedLimits.h"

#include <cmath>

namespace zelvaro::rules {

Vec2 LimitBallVelocity(Vec2 velocity, float maxSpeed, float maxVerticalSpeed) {
  if (Length(velocity) > maxSpeed) velocity = Direction(velocity) * maxSpeed;
  if (std::fabs(velocity.y) > maxVerticalSpeed) {
    velocity.y = velocity.y >= 0.0f ? maxVerticalSpeed : -maxVerticalSpeed;
  }
  return velocity;
}

}  // namespace zelvaro::rules
