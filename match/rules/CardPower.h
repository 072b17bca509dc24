#pragma once

namespace zelvaro::rules {

// An avatar's movement and kick values, as the owner's phone sends them once at start.
struct CardPower {
  float speed = 200.0f;     // horizontal speed factor: units/s = speed x input x step seconds
  float jumpForce = 11.0f;  // vertical speed of a jump, units/s
  float ballx = 0.0f;       // horizontal part of the side's kick force, force units
  float bally = 0.0f;       // vertical part of the side's full kick force, force units
};

// The template values raised by the selected card's stats: speed + stat/2, jump + stat/25, and
// the shoot stat times 1.8 added to both kick parts, horizontally in the force's own direction.
CardPower ApplyCardStats(const CardPower& base, int speedStat, int jumpStat, int shootStat);

}  // namespace zelvaro::rules
