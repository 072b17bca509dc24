#include "match/screen/VisualRules.h"

#include <algorithm>
#include <cmath>

namespace zelvaro::visuals {

float NetWobbleSkew(float t, float duration, float amplitude, float frequency, float direction) {
  if (duration <= 0 || t >= duration || t < 0) return 0;
  const float a = std::clamp(t / duration, 0.0f, 1.0f);
  return std::exp(-3 * a) * direction * amplitude * std::sin(frequency * a);
}

float KickArrowDegrees(int side, float ahead) {
  constexpr float kNear = 0.15f;
  constexpr float kFar = 1.7f;
  const float distance = ahead < kNear ? kNear : std::min(ahead, kFar);
  const float t = std::clamp((distance - kFar) / (kNear - kFar), 0.0f, 1.0f);
  // Side 1 attacks towards -x: its flat arrow points there, and turns clockwise up.
  return side == 1 ? 180 - 90 * t : 90 * t;
}

std::string_view HeadExpression(bool sideOne, float headX, float ballX, bool frozen, bool laughing,
                                bool crying) {
  if (crying) return "cry";
  if (laughing) return "laugh";
  if (frozen) return "hit";
  // Side 1 defends the goal at +x: the ball is behind it when it is further right.
  const bool behind = sideOne ? ballX > headX : ballX < headX;
  return behind ? "nervous" : "idle";
}

}  // namespace zelvaro::visuals
