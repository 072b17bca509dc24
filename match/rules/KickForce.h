#pragma once

#include <string_view>

#include "common/base/Vector.h"

namespace zelvaro::rules {

// How far the ball is ahead of an avatar along its attack direction (units): avatar x minus
// ball x for "player1", ball x minus avatar x for any other side. Negative when behind.
float AttackDistance(std::string_view chosenRole, float avatarX, float ballX);

// The closeness factor t of a high kick: 1 up to 0.15 ahead (and for a ball level or behind),
// falling linearly to 0 at 1.7 ahead and beyond.
float ClosenessFactor(float aheadDistance);

// The high kick's force (force units, applied over one physics step): the side's full
// horizontal part, and of its vertical part a share from 0.1 (ball at the edge of reach) to 1
// (ball close).
Vector2 HighKickForce(float ballx, float bally, float aheadDistance);

// The ground kick: horizontal only.
inline Vector2 GroundKickForce(float ballx) {
  return {ballx, 0.0f};
}

// A kick command passes the per-avatar cooldown when at least `cooldown` seconds of network
// time have passed since the last one that passed.
inline bool PassesKickCooldown(double now, double lastKickCmdTime, double cooldown) {
  return now - lastKickCmdTime >= cooldown;
}

}  // namespace zelvaro::rules
