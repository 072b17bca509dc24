#pragma once

#include <vector>

#include "engine/physics/Collider2D.h"

namespace zelvaro {

// A closed outline, convex or not, of at least 3 points in either winding, shifted by the
// offset. Default: the unit square around the origin.
class PolygonCollider2D : public Collider2D {
 public:
  const std::vector<Vector2>& points() const { return points_; }
  void SetPoints(std::vector<Vector2> points);

 protected:
  physics::Shape LocalShape() const override;

 private:
  std::vector<Vector2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

}  // namespace zelvaro
