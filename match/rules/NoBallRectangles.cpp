/*
 * Keeps the ball out of the active rectangles by remembering its last position outside them. The
 * caller owns the `SafePoint` and must pass the same one at each step.
 */
#include "match/rules/NoBallRectangles.h"

#include <algorithm>

namespace zelvaro::rules {
namespace {

bool InsideActive(const ForbiddenSquare& square, Vector2 point) {
  return square.IsActive() && square.Contains(point);
}

}  // namespace

bool InsideForbidden(const NoBallSettings& settings, Vector2 point) {
  if (!settings.useForbiddenAreas) return false;
  return InsideActive(settings.forbidden1, point) || InsideActive(settings.forbidden2, point);
}

std::optional<Expulsion> ApplyNoBallRectangles(const NoBallSettings& settings, SafePoint& safe,
                                               Vector2 position, Vector2 velocity) {
  if (!settings.useForbiddenAreas) return std::nullopt;
  // The first position seen is taken as safe even inside a rectangle, since there is no earlier
  // point to return to.
  if (!safe.lastSafeInitialized || !InsideForbidden(settings, position)) {
    safe = {position, true};
    return std::nullopt;
  }
  Vector2 target = safe.lastSafePos;
  // A ball almost at rest has no usable direction, so it goes to the safe point itself, without
  // padding.
  if (velocity.sqrMagnitude() > 1e-4f) {
    target = target - velocity.normalized() * settings.forbiddenPadding;
  }
  float keep = std::clamp(settings.bounceBackFactor, 0.0f, 1.0f);
  return Expulsion{target, -velocity * keep};
}

}  // namespace zelvaro::rules
