/*
 * Checks numbers received in commands before they are applied.
 */
#include "match/rules/CommandInput.h"

#include <algorithm>
#include <cmath>

namespace zelvaro::rules {

float SanitisedMoveInput(float h) {
  // Must come before the clamp, which would return NaN unchanged because its comparisons are all
  // false.
  if (std::isnan(h)) return 0.0f;
  return std::clamp(h, -1.0f, 1.0f);
}

bool IsUsablePower(const CardPower& power) {
  return std::isfinite(power.speed) && std::isfinite(power.jumpForce) &&
         std::isfinite(power.ballx) && std::isfinite(power.bally);
}

}  // namespace zelvaro::rules
