#pragma once

#include <vector>

#include "engine/physics/Collider2D.h"

namespace zelvaro {

// An open line strip of at least 2 points, shifted by the offset; solid from both sides.
// Default: a unit segment along x through the origin.
class EdgeCollider2D : public Collider2D {
 public:
  const std::vector<Vector2>& points() const { return points_; }
  void SetPoints(std::vector<Vector2> points);

 protected:
  physics::Shape LocalShape() const override;

 private:
  std::vector<Vector2> points_{{-0.5f, 0.0f}, {0.5f, 0.0f}};
};

}  // namespace zelvaro
