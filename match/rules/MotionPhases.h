#pragma once

namespace zelvaro::rules {

// `headRun`: the avatar's horizontal phase for its animation.
inline constexpr int kHeadRunTowardsPlusX = 1;
inline constexpr int kHeadRunTowardsMinusX = 2;
inline constexpr int kHeadRunStanding = 3;

// `verticalPhase`: its vertical phase.
inline constexpr int kVerticalStill = 0;
inline constexpr int kVerticalRising = 1;
inline constexpr int kVerticalFalling = 2;

// From the horizontal velocity (units/s): standing up to 0.05, else the direction.
int HeadRunFor(float vx);

// From the vertical velocity (units/s): still up to 0.01, else rising or falling.
int VerticalPhaseFor(float vy);

// The horizontal velocity a move command gives (units/s): `speed` x `input` x the physics step
// length, so 200 x 1 x 0.02 s runs at 4 units/s.
inline float MoveVelocityX(float speed, float input, float stepSeconds) {
  return speed * input * stepSeconds;
}

}  // namespace zelvaro::rules
