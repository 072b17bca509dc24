/*
 * Keeps the outline unshifted and adds the offset to a copy in LocalShape; SetPoints replaces it,
 * then calls Refresh.
 */
#include "engine/physics/PolygonCollider2D.h"

#include <utility>

namespace zelvaro {

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
  points_ = std::move(points);
  Refresh();
}

physics::Shape PolygonCollider2D::LocalShape() const {
  physics::PolygonShape polygon;
  for (Vector2 point : points_) polygon.points.push_back(point + offset());
  return polygon;
}

}  // namespace zelvaro
