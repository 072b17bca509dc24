#pragma once

#include "common/base/Vector.h"

namespace zelvaro::rules {

// The ball's velocity after its speed limits (units/s): first the whole speed is capped at
// `maxSpeed` keeping the direction, then the vertical part at `maxVerticalSpeed` keeping the
// horizontal part. (20, 20) with 25 and 11 becomes (17.68, 11).
Vector2 LimitBallVelocity(Vector2 velocity, float maxSpeed, float maxVerticalSpeed);

}  // namespace zelvaro::rules
