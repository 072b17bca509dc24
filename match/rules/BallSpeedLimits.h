#pragma once

#include "match/rules/Vec2.h"

namespace zelvaro::rules {

// The ball's velocity after its speed limits (units/s): first the whole speed is capped at
// `maxSpeed` keeping the direction, then the vertical part at `maxVerticalSpeed` keeping the
// horizontal part. (20, 20) with 25 and 11 becomes (17.68, 11).
Vec2 LimitBallVelocity(Vec2 velocity, float maxSpeed, float maxVerticalSpeed);

}  // namespace zelvaro::rules
