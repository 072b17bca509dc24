/*
 * Holds an avatar on the field side of its own back wall, by position and by input. The input
 * limit sits just inside the position limit, so a push drops to 0 before the position needs
 * correcting.
 */
#include "match/rules/BackWall.h"

#include <algorithm>

namespace zelvaro::rules {

float BackWallX(std::string_view chosenRole, float x) {
  if (chosenRole == "player1") return std::min(x, kBackWallX);
  if (chosenRole == "player2") return std::max(x, -kBackWallX);
  return std::clamp(x, -kBackWallX, kBackWallX);
}

std::optional<Vector2> BackWallSnap(std::string_view chosenRole, Vector2 position) {
  Vector2 allowed{BackWallX(chosenRole, position.x), position.y};
  // The distance is squared, so an overshoot of less than 1e-5 units is ignored.
  if ((allowed - position).sqrMagnitude() < 1e-10f) return std::nullopt;
  return allowed;
}

float MoveInputAtWall(std::string_view chosenRole, float x, float horizontalInput) {
  if (horizontalInput > 0.0f && chosenRole == "player1" && x >= kBackWallInputX) return 0.0f;
  if (horizontalInput < 0.0f && chosenRole == "player2" && x <= -kBackWallInputX) return 0.0f;
  return horizontalInput;
}

}  // namespace zelvaro::rules
