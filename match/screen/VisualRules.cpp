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
                                bool crying, bool struckInAir) {
  if (struckInAir) return "hit";
  if (crying) return "cry";
  if (laughing) return "laugh";
  if (frozen) return "hit";
  // Side 1 defends the goal at +x: the ball is behind it when it is further right.
  const bool behind = sideOne ? ballX > headX : ballX < headX;
  return behind ? "nervous" : "idle";
}

std::optional<Vector2> HeadContact(Vector2 ball, float ballRadius, Vector2 head, float headRadius) {
  const Vector2 towards{head.x - ball.x, head.y - ball.y};
  const float apart = std::sqrt(towards.x * towards.x + towards.y * towards.y);
  if (apart >= ballRadius + headRadius || ball.y < head.y - 0.5f * headRadius) return std::nullopt;
  if (apart <= 0) return ball;
  return Vector2{ball.x + towards.x / apart * ballRadius, ball.y + towards.y / apart * ballRadius};
}

int NetTouchedByBall(Vector2 ball, float ballRadius, const GoalDef& goal, float halfLength,
                     float reach) {
  const float x = std::abs(ball.x);
  const float margin = ballRadius + reach;
  if (x < goal.mouthX - margin || goal.mouthX >= halfLength) return 0;
  // The roof's top above the ball's x (its front end in front of the goal line).
  const float along = std::clamp((x - goal.mouthX) / (halfLength - goal.mouthX), 0.0f, 1.0f);
  const float top = goal.crossbarFrontTop + along * (goal.roofBackTop - goal.crossbarFrontTop);
  // Nearest point of the roof's box to the ball (the slope is shallow enough to treat the top as
  // level under the ball).
  const float nearestX = std::clamp(x, goal.mouthX, halfLength);
  const float nearestY = std::clamp(ball.y, goal.crossbarBottom, top);
  const float dx = x - nearestX;
  const float dy = ball.y - nearestY;
  if (dx * dx + dy * dy > margin * margin) return 0;
  return ball.x < 0 ? -1 : 1;
}

float SqueezeFill(float elapsed, float duration) {
  if (duration <= 0) return 0;
  return 1 - std::clamp(elapsed / duration, 0.0f, 1.0f);
}

}  // namespace zelvaro::visuals
