#pragma once

#include "engine/physics/Collider2D.h"

namespace zelvaro {

// A rectangle centred on the offset, turned with its object.
class BoxCollider2D : public Collider2D {
 public:
  Vector2 size() const { return size_; }
  void SetSize(Vector2 size);  // full width and height, units, both > 0

 protected:
  physics::Shape LocalShape() const override;

 private:
  Vector2 size_{1, 1};
};

}  // namespace zelvaro
