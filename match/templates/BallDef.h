#pragma once

namespace zelvaro {

// The ball template: a light, bouncy dynamic circle. Lengths in stadium units, mass in kg,
// damping in 1/s. With this mass one force unit applied over a 0.02 s step changes the ball's
// speed by about 1.43 units/s.
struct BallDef {
  float radius = 0.3f;
  float mass = 0.014f;
  float friction = 0.3f;
  float restitution = 0.65f;  // it keeps bouncing for a while, as a football does
  float linearDamping = 0.15f;
  float angularDamping = 0.6f;
};

inline constexpr BallDef DefaultBallDef() {
  return {};
}

}  // namespace zelvaro
