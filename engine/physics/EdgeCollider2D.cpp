/*
 * Keeps a line strip's points and adds the offset to each one, as EdgeShape has no centre to carry
 * it.
 */
#include "engine/physics/EdgeCollider2D.h"

#include <utility>

namespace zelvaro {

void EdgeCollider2D::SetPoints(std::vector<Vector2> points) {
  points_ = std::move(points);
  Refresh();
}

physics::Shape EdgeCollider2D::LocalShape() const {
  physics::EdgeShape edge;
  for (Vector2 point : points_) edge.points.push_back(point + offset());
  return edge;
}

}  // namespace zelvaro
