#pragma once

// Where a GameObject is: a position, a rotation about z and a scale, each relative to the parent
// object (world values for a root). The world accessors compose the parent chain: world point =
// parent position + rotate(parent rotation, parent scale * local point). Units: world units and
// degrees, counter-clockwise.

#include "common/base/Vector.h"

namespace zelvaro {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Vector3 localPosition;
  float localRotation = 0;  // degrees about z
  Vector3 localScale{1, 1, 1};

  Vector3 position() const;
  void SetPosition(Vector3 world);
  float rotation() const;  // degrees about z, in world space
  void SetRotation(float world_degrees);
  // The scale in world space, ignoring the skew a rotated non-uniform parent would add.
  Vector3 lossyScale() const;

  void Translate(Vector3 world_delta) { SetPosition(position() + world_delta); }
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

  GameObject& gameObject() const { return *owner_; }
  Transform* parent() const;

 private:
  GameObject* owner_;
};

}  // namespace zelvaro
