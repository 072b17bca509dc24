/*
 * Decides whether a ball can be kicked, with a reach that depends on which side of the avatar it
 * lies.
 */
#include "match/rules/KickReach.h"

namespace zelvaro::rules {

bool IsAheadOfPlayer(std::string_view playerTag, float playerX, float ballX) {
  // The comparison is strict: a ball exactly level with the avatar is not ahead and gets the rear
  // factor.
  if (playerTag == "player1") return ballX < playerX;
  if (playerTag == "player2") return ballX > playerX;
  return false;
}

float ComputeDynamicKickThreshold(const KickReachSettings& settings, bool ahead) {
  return settings.kickRange * (ahead ? settings.frontRangeFactor : settings.rearRangeFactor);
}

bool IsInKickRange(Vector2 playerPosition, Vector2 ballPosition, float threshold) {
  return Vector2::Distance(playerPosition, ballPosition) <= threshold;
}

}  // namespace zelvaro::rules
