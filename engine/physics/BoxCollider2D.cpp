/*
 * Supplies a box at the offset, unrotated because Collider2D adds the turn later.
 */
#include "engine/physics/BoxCollider2D.h"

namespace zelvaro {

void BoxCollider2D::SetSize(Vector2 size) {
  size_ = size;
  Refresh();
}

physics::Shape BoxCollider2D::LocalShape() const {
  return physics::BoxShape{offset(), size_, 0.0f};
}

}  // namespace zelvaro
