#pragma once

#include "common/base/Vector.h"

namespace zelvaro {

// A no-ball rectangle of the stadium (units). One whose size has a squared length of 1e-4 or
// less is inactive, so a rectangle left at zero size never expels the ball.
struct ForbiddenSquare {
  Vector2 center;
  Vector2 size;  // width, height

  bool IsActive() const { return size.sqrMagnitude() > 1e-4f; }

  // Inclusive on all four edges; says nothing about whether the rectangle is active.
  bool Contains(Vector2 point) const {
    float halfWidth = size.x / 2.0f;
    float halfHeight = size.y / 2.0f;
    return center.x - halfWidth <= point.x && point.x <= center.x + halfWidth &&
           center.y - halfHeight <= point.y && point.y <= center.y + halfHeight;
  }
};

}  // namespace zelvaro
