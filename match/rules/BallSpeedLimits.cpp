/*
 * Caps a ball's velocity in two steps; the order matters because capping the whole speed already
 * shrinks the vertical part tested next.
 */
#include "match/rules/BallSpeedLimits.h"

#include <cmath>

namespace zelvaro::rules {

Vector2 LimitBallVelocity(Vector2 velocity, float maxSpeed, float maxVerticalSpeed) {
  if (velocity.magnitude() > maxSpeed) velocity = velocity.normalized() * maxSpeed;
  if (std::fabs(velocity.y) > maxVerticalSpeed) {
    velocity.y = velocity.y >= 0.0f ? maxVerticalSpeed : -maxVerticalSpeed;
  }
  return velocity;
}

}  // namespace zelvaro::rules
