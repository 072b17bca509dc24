/*
 * Supplies an unscaled circle; Collider2D applies the object's scale when it places the shape.
 */
#include "engine/physics/CircleCollider2D.h"

namespace zelvaro {

void CircleCollider2D::SetRadius(float radius) {
  radius_ = radius;
  Refresh();
}

physics::Shape CircleCollider2D::LocalShape() const {
  return physics::CircleShape{offset(), radius_};
}

}  // namespace zelvaro
