#pragma once

// The base of the 2D colliders. A collider joins the nearest Rigidbody2D on its object or an
// ancestor as a part of that body; without one it gets a static body of its own that follows
// the object's Transform. Its shape is given in the object's own space (offset and sizes are
// scaled by the object's world scale) and placed on the body when the collider is enabled or
// changed; a child object moved relative to its body later keeps its old place on the body
// until the collider is changed or re-enabled.
//
// The collider's layer is its object's layer (0..31), read again before every physics step and
// every query.
// Geometry the solver cannot use (zero sizes, crossed outlines) leaves the collider out of the
// simulation with a warning.

#include "common/base/Vector.h"
#include "engine/Behaviour.h"
#include "engine/ObjectRef.h"
#include "engine/physics/ColliderDefinition.h"
#include "engine/physics/PhysicsHandles.h"

namespace zelvaro {

class PhysicsSystem;
class Rigidbody2D;

using PhysicsMaterial2D = physics::PhysicsMaterial;

class Collider2D : public Behaviour {
 public:
  Vector2 offset() const { return offset_; }
  void SetOffset(Vector2 offset);
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  const PhysicsMaterial2D& material() const { return material_; }
  void SetMaterial(const PhysicsMaterial2D& material);
  // Relative; how the body's mass spreads over its solid colliders. Default 1.
  float density() const { return density_; }
  void SetDensity(float density);

  // The body this collider is part of, or null for a collider with a static body of its own.
  Rigidbody2D* attachedRigidbody() const;
  // Whether it takes part in the simulation now.
  bool simulatedNow() const;
  // The point of the collider's outline nearest to `point`, or `point` itself when inside.
  // Without a place in the simulation: `point`.
  Vector2 ClosestPoint(Vector2 point) const;
  // The two overlapped or touched at the end of the last physics step.
  bool IsTouching(const Collider2D& other) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Engine-internal.
  physics::ColliderId colliderId() const { return collider_; }
  // Joins the right body again when bodies appeared or vanished above it.
  void Reattach();

 protected:
  Collider2D() = default;
  // The shape in the object's own space, before scale, offset included.
  virtual physics::Shape LocalShape() const = 0;
  // Rebuilds the collider after a setting changed.
  void Refresh();

 private:
  friend class PhysicsSystem;

  Rigidbody2D* FindBody() const;
  void Attach();
  void Detach();
  physics::Shape ShapeOnBody(const Transform& body) const;

  Vector2 offset_;
  bool isTrigger_ = false;
  PhysicsMaterial2D material_;
  float density_ = 1.0f;

  PhysicsSystem* system_ = nullptr;
  physics::ColliderId collider_;
  physics::BodyId ownBody_;  // the static body of a collider without a Rigidbody2D
  ObjectRef<Rigidbody2D> attached_;
  int appliedLayer_ = 0;
  Vector2 syncedPosition_;
  float syncedRotation_ = 0;
};

}  // namespace zelvaro
