#pragma once

// A 2D rigid body for its object. The body starts at the object's Transform; afterwards the
// Transform follows the body after each physics step, and a Transform moved by code moves the
// body before the next one. Colliders on this object and on its descendants (down to the next
// Rigidbody2D) are parts of this body.
//
// Settings may be changed before the object wakes (they shape the body it gets) or at any time
// later. Disabling the component or deactivating its object takes the body out of the
// simulation like `simulated` off; destroying it hands its colliders to static bodies.
// Units: world units, seconds, kilograms, degrees.

#include "common/base/Vector.h"
#include "engine/Behaviour.h"
#include "engine/physics/BodyDefinition.h"
#include "engine/physics/PhysicsHandles.h"

namespace zelvaro {

namespace physics {
class PhysicsWorld;
}
class PhysicsSystem;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

enum class ForceMode2D {
  Force,    // newtons, spread over the next physics step
  Impulse,  // newton-seconds, changes the velocity at once
};

class Rigidbody2D : public Behaviour {
 public:
  Rigidbody2D() = default;
  explicit Rigidbody2D(RigidbodyType2D type);

  RigidbodyType2D bodyType() const;
  // An overlap that lasts across the change reports Stay, not Exit and Enter.
  void SetBodyType(RigidbodyType2D type);

  Vector2 velocity() const;  // units/s
  void SetVelocity(Vector2 velocity);
  float angularVelocity() const;  // degrees/s, counter-clockwise
  void SetAngularVelocity(float degreesPerSecond);
  // Dynamic bodies only; kinematic and static bodies ignore forces.
  void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);

  // Off: the body holds still (keeping its velocity for later), touches nothing, is not found
  // by queries, and its overlaps exit at once. On again: overlaps enter at the next step.
  bool simulated() const { return definition_.simulated; }
  void SetSimulated(bool simulated);

  // The body's pose. Setting it moves the Transform at once as well.
  Vector2 position() const;
  void SetPosition(Vector2 position);
  float rotation() const;  // degrees
  void SetRotation(float degrees);

  float gravityScale() const;
  void SetGravityScale(float scale);
  // Per second; slow the body's motion and spin down.
  float linearDamping() const;
  void SetLinearDamping(float perSecond);
  float angularDamping() const;
  void SetAngularDamping(float perSecond);
  // Kilograms, > 0; the colliders' densities only spread it. Reads 0 unless dynamic.
  float mass() const;
  void SetMass(float kilograms);
  bool freezeRotation() const;
  void SetFreezeRotation(bool frozen);
  // Sweeps against other dynamic bodies too, so a fast small body does not pass through them.
  bool continuousCollision() const;
  void SetContinuousCollision(bool continuous);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Engine-internal.
  physics::BodyId bodyId() const { return body_; }
  bool retired() const { return retired_; }
  // Makes the body now if the object has not woken it yet (a collider asks first).
  void EnsureBody();

 private:
  friend class PhysicsSystem;

  bool HasBody() const;
  physics::PhysicsWorld& World() const;
  void RememberPose();

  physics::BodyDefinition definition_;
  PhysicsSystem* system_ = nullptr;
  physics::BodyId body_;
  Vector2 syncedPosition_;
  float syncedRotation_ = 0;
  bool retired_ = false;
};

}  // namespace zelvaro
