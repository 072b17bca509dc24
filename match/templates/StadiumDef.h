#pragma once

namespace zelvaro {

// The pitch of the match scene, in stadium units (1 unit is about 1 m; x grows to the right,
// y upwards). The centre spot is x = 0; side 1 defends the right goal, side 2 the left one.
struct StadiumDef {
  float gravity = -25.0f;   // vertical gravity, units/s²; strong, so jumps and lobs are snappy
  float groundTop = -2.7f;  // y of the pitch surface
  float groundThickness = 1.0f;  // units below the surface
  float halfLength = 9.9f;       // x of the side walls' inner faces: -9.9 and +9.9
  float ceilingY = 5.0f;         // y of the ceiling's underside
  float wallThickness = 1.0f;    // side walls and ceiling, units
  float groundFriction = 0.6f;   // Coulomb friction, no unit
  float groundRestitution = 0.0f;
  float wallFriction = 0.1f;
  float wallRestitution = 0.5f;  // share of the normal speed a wall returns
};

inline constexpr StadiumDef DefaultStadiumDef() {
  return {};
}

}  // namespace zelvaro
