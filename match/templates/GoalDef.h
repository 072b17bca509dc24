#pragma once

namespace zelvaro {

// One goal, described for the right-hand side (x > 0) and mirrored for the left one. Units are
// stadium units. The roof (the crossbar with the top of the net) slopes up towards the side wall,
// so a ball landing on it rolls back onto the pitch instead of resting there; the stadium
// therefore needs no no-ball rectangles, and leaves them inactive.
struct GoalDef {
  float mouthX = 8.6f;            // |x| of the goal line (front of the crossbar)
  float crossbarBottom = -0.2f;   // y of the crossbar's underside: the mouth is 2.5 units high
  float crossbarFrontTop = 0.0f;  // y of the roof's top at the goal line
  float roofBackTop = 0.6f;       // y of the roof's top at the side wall
  float crossbarFriction = 0.2f;
  float crossbarRestitution = 0.5f;
  // The scoring area behind the line: the ball's centre must be about its radius past the goal
  // line before the area reports it, so the whole ball has crossed.
  float netAreaFrontX = 9.2f;  // |x| where the area begins
  float netAreaTopY = -0.35f;  // y of the area's top, just under the crossbar
};

inline constexpr GoalDef DefaultGoalDef() {
  return {};
}

}  // namespace zelvaro
