#pragma once

#include <optional>

#include "common/base/Vector.h"
#include "match/ForbiddenSquare.h"

namespace zelvaro::rules {

struct NoBallSettings {
  bool useForbiddenAreas = true;
  ForbiddenSquare forbidden1;
  ForbiddenSquare forbidden2;
  float forbiddenPadding = 0.05f;  // units behind the last safe point an expelled ball is put
  float bounceBackFactor = 0.6f;   // share of the speed kept, reversed; clamped to 0..1
};

// True when the rectangles are enforced and the point lies in an active one.
bool InsideForbidden(const NoBallSettings& settings, Vector2 point);

// Where an expelled ball goes and how it moves.
struct Expulsion {
  Vector2 position;
  Vector2 velocity;  // the spin becomes 0 as well
};

// The last ball position outside the rectangles, remembered step after step.
struct SafePoint {
  Vector2 lastSafePos;
  bool lastSafeInitialized = false;
};

// One physics step of the no-ball rule for a simulated ball at `position` moving at `velocity`:
// outside the rectangles the position becomes the new safe point; inside, the ball is expelled
// to just behind the last safe point (against its motion) with the speed reversed and reduced.
std::optional<Expulsion> ApplyNoBallRectangles(const NoBallSettings& settings, SafePoint& safe,
                                               Vector2 position, Vector2 velocity);

}  // namespace zelvaro::rules
