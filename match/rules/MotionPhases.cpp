/*
 * Sorts velocities into animation phases, with a small dead band around zero so that tiny speeds
 * count as standing or still.
 */
#include "match/rules/MotionPhases.h"

#include <cmath>

namespace zelvaro::rules {

int HeadRunFor(float vx) {
  if (std::fabs(vx) <= 0.05f) return kHeadRunStanding;
  return vx > 0.0f ? kHeadRunTowardsPlusX : kHeadRunTowardsMinusX;
}

int VerticalPhaseFor(float vy) {
  if (std::fabs(vy) <= 0.01f) return kVerticalStill;
  return vy > 0.01f ? kVerticalRising : kVerticalFalling;
}

}  // namespace zelvaro::rules
