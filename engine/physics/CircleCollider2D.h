#pragma once

#include "engine/physics/Collider2D.h"

namespace zelvaro {

// A circle around the offset; the radius grows with the larger of the object's two scales.
class CircleCollider2D : public Collider2D {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);  // units, > 0

 protected:
  physics::Shape LocalShape() const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace zelvaro
