#pragma once

#include <string_view>

#include "common/base/Vector.h"

namespace zelvaro::rules {

struct KickReachSettings {
  float kickRange = 0.9f;         // base reach, units between avatar and ball positions
  float frontRangeFactor = 1.0f;  // reach factor when the ball is ahead of the kicker
  float rearRangeFactor = 0.5f;   // reach factor otherwise
};

// Whether the ball is ahead of an avatar tagged `playerTag` along its attack direction: side 1
// ("player1") attacks towards smaller x, side 2 ("player2") towards larger x; any other tag has
// no ahead.
bool IsAheadOfPlayer(std::string_view playerTag, float playerX, float ballX);

// The reach for a ball ahead of or behind the kicker: 0.9 ahead, 0.45 behind by default.
float ComputeDynamicKickThreshold(const KickReachSettings& settings, bool ahead);

// Within reach: the distance between the two positions is at most the threshold.
bool IsInKickRange(Vector2 playerPosition, Vector2 ballPosition, float threshold);

}  // namespace zelvaro::rules
