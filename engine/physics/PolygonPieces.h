#pragma once

#include <vector>

#include "common/base/Vector.h"

namespace zelvaro::physics {

// Twice the signed area of a closed polygon: positive when counter-clockwise.
float TwiceSignedArea(const std::vector<Vector2>& points);

bool IsConvex(const std::vector<Vector2>& points);

// No two edges of the closed outline cross or touch, apart from neighbours at their shared corner.
bool IsSimple(const std::vector<Vector2>& points);

// Splits a simple polygon (either winding) into triangles by ear clipping. Returns nothing when
// the outline is degenerate so that no ear can be cut.
std::vector<std::vector<Vector2>> Triangulate(const std::vector<Vector2>& points);

}  // namespace zelvaro::physics
