#include "match/rules/KickReach.h"

namespace zelvaro::rules {

bool IsAheadOfPlayer(std::string_view playerTag, float playerX, float ballX) {
  if (playerTag == "player1") return ballX < playerX;
  if (playerTag == "player2") return ballX > playerX;
  return false;
}

float ComputeDynamicKickThreshold(const KickReachSettings& settings, bool ahead) {
  return settings.kickRange * (ahead ? settings.frontRangeFactor : settings.rearRangeFactor);
}

bool IsInKickRange(Vec2 playerPosition, Vec2 ballPosition, float threshold) {
  return Distance(playerPosition, ballPosition) <= threshold;
}

}  // namespace zelvaro::rules
