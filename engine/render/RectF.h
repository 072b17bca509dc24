#pragma once

// An axis-aligned rectangle: x, y of its lower-left corner and its size, in whatever space its
// user names (screen pixels, screen fractions, canvas reference pixels). Every space of the render
// and UI layers has y pointing up and its origin at the lower left, as world space does; only the
// SDL backend flips y, at the edge.

#include <algorithm>

#include "common/base/Vector.h"

namespace zelvaro {

struct RectF {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
  // Lower and left edges inside, upper and right outside, so tiled rectangles never share a point.
  constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }
  // The overlap; empty (zero size) when there is none.
  RectF Intersection(const RectF& o) const {
    float left = std::max(x, o.x), bottom = std::max(y, o.y);
    float right = std::min(xMax(), o.xMax()), top = std::min(yMax(), o.yMax());
    return {left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
  }
  friend constexpr bool operator==(const RectF&, const RectF&) = default;
};

}  // namespace zelvaro
