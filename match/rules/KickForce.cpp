/*
 * Scales a high kick's lift by how close the ball is.
 */
#include "match/rules/KickForce.h"

#include <algorithm>

namespace zelvaro::rules {

float AttackDistance(std::string_view chosenRole, float avatarX, float ballX) {
  return chosenRole == "player1" ? avatarX - ballX : ballX - avatarX;
}

float ClosenessFactor(float aheadDistance) {
  // At 0.925 ahead this gives (1.7 - 0.925) / 1.55 = 0.5, and `HighKickForce` then keeps 0.55 of
  // `bally`.
  float t = aheadDistance < 0.15f ? 1.0f : (1.7f - std::min(aheadDistance, 1.7f)) / 1.55f;
  return std::clamp(t, 0.0f, 1.0f);
}

Vector2 HighKickForce(float ballx, float bally, float aheadDistance) {
  float t = ClosenessFactor(aheadDistance);
  return {ballx, bally * (0.1f + 0.9f * t)};
}

}  // namespace zelvaro::rules
