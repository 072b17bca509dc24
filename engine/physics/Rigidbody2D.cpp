/*
 * Keeps the settings of a rigid body in definition_ and mirrors them into the physics world once
 * EnsureBody has made a body there. Setters store the value first and then forward it to a live
 * body, so the same calls work before and after waking. Getters for values the simulation can
 * change ask the world while a body exists and otherwise fall back to definition_ or the
 * Transform. The body is created outside the simulation, enters in OnEnable, leaves in OnDisable
 * and is removed for good in OnDestroy.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"

namespace zelvaro {

namespace {

physics::BodyType ToPhysics(RigidbodyType2D type) {
  switch (type) {
    case RigidbodyType2D::Dynamic: return physics::BodyType::Dynamic;
    case RigidbodyType2D::Kinematic: return physics::BodyType::Kinematic;
    case RigidbodyType2D::Static: return physics::BodyType::Static;
  }
  return physics::BodyType::Dynamic;
}

RigidbodyType2D FromPhysics(physics::BodyType type) {
  switch (type) {
    case physics::BodyType::Dynamic: return RigidbodyType2D::Dynamic;
    case physics::BodyType::Kinematic: return RigidbodyType2D::Kinematic;
    case physics::BodyType::Static: return RigidbodyType2D::Static;
  }
  return RigidbodyType2D::Dynamic;
}

}  // namespace

Rigidbody2D::Rigidbody2D(RigidbodyType2D type) { definition_.type = ToPhysics(type); }

// system_ stays null until EnsureBody first needs it. Check this before calling World(), which
// dereferences system_ unconditionally.
bool Rigidbody2D::HasBody() const { return system_ && system_->world().IsAlive(body_); }

physics::PhysicsWorld& Rigidbody2D::World() const { return system_->world(); }

// Notes the Transform pose that the body already matches. Call it after both have been given the
// same pose.
void Rigidbody2D::RememberPose() {
  syncedPosition_ = transform().position().xy();
  syncedRotation_ = transform().rotation();
}

RigidbodyType2D Rigidbody2D::bodyType() const { return FromPhysics(definition_.type); }

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  definition_.type = ToPhysics(type);
  if (HasBody()) World().SetType(body_, definition_.type);
}

// definition_.velocity holds the last value set by code, not the current motion, so a live body is
// asked instead.
Vector2 Rigidbody2D::velocity() const {
  return HasBody() ? World().Velocity(body_) : definition_.velocity;
}

void Rigidbody2D::SetVelocity(Vector2 velocity) {
  definition_.velocity = velocity;
  if (HasBody()) World().SetVelocity(body_, definition_.velocity);
}

float Rigidbody2D::angularVelocity() const {
  return HasBody() ? World().AngularVelocity(body_) : definition_.angularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  definition_.angularVelocity = degreesPerSecond;
  if (HasBody()) World().SetAngularVelocity(body_, degreesPerSecond);
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
  // Without a body the force is dropped, not saved for later.
  if (!HasBody()) return;
  World().AddForce(body_, force,
                   mode == ForceMode2D::Force ? physics::ForceMode::Force
                                              : physics::ForceMode::Impulse);
}

void Rigidbody2D::SetSimulated(bool simulated) {
  if (definition_.simulated == simulated) return;
  definition_.simulated = simulated;
  // While the component is inactive the new value is just stored; OnEnable applies it.
  if (!HasBody() || !isActiveAndEnabled()) return;
  World().SetSimulated(body_, simulated);
  // Switching off ends trigger pairs at once, outside a step, so their exits are dispatched here.
  system_->DispatchPending();
}

Vector2 Rigidbody2D::position() const {
  return HasBody() ? World().Position(body_) : transform().position().xy();
}

void Rigidbody2D::SetPosition(Vector2 position) {
  // The body has no z, so the Transform keeps its own.
  transform().SetPosition(Vector3(position.x, position.y, transform().position().z));
  if (!HasBody()) return;
  // SetPose takes the whole pose, so the body's current rotation is passed back in.
  World().SetPose(body_, position, World().Rotation(body_));
  RememberPose();
}

float Rigidbody2D::rotation() const {
  return HasBody() ? World().Rotation(body_) : transform().rotation();
}

void Rigidbody2D::SetRotation(float degrees) {
  transform().SetRotation(degrees);
  if (!HasBody()) return;
  World().SetPose(body_, World().Position(body_), degrees);
  RememberPose();
}

float Rigidbody2D::linearDamping() const {
  return HasBody() ? World().LinearDamping(body_) : definition_.linearDamping;
}

void Rigidbody2D::SetLinearDamping(float perSecond) {
  definition_.linearDamping = perSecond;
  if (HasBody()) World().SetLinearDamping(body_, perSecond);
}

float Rigidbody2D::angularDamping() const {
  return HasBody() ? World().AngularDamping(body_) : definition_.angularDamping;
}

void Rigidbody2D::SetAngularDamping(float perSecond) {
  definition_.angularDamping = perSecond;
  if (HasBody()) World().SetAngularDamping(body_, perSecond);
}

float Rigidbody2D::gravityScale() const {
  return HasBody() ? World().GravityScale(body_) : definition_.gravityScale;
}

void Rigidbody2D::SetGravityScale(float scale) {
  definition_.gravityScale = scale;
  if (HasBody()) World().SetGravityScale(body_, scale);
}

float Rigidbody2D::mass() const {
  if (HasBody()) return World().Mass(body_);
  // Matches what the world reports for a live body: a kinematic definition with mass 5 reads 0,
  // yet the 5 stays stored.
  return definition_.type == physics::BodyType::Dynamic ? definition_.mass : 0.0f;
}

void Rigidbody2D::SetMass(float kilograms) {
  definition_.mass = kilograms;
  if (HasBody()) World().SetMass(body_, kilograms);
}

bool Rigidbody2D::freezeRotation() const { return definition_.freezeRotation; }

void Rigidbody2D::SetFreezeRotation(bool frozen) {
  definition_.freezeRotation = frozen;
  if (HasBody()) World().SetRotationFrozen(body_, frozen);
}

bool Rigidbody2D::continuousCollision() const { return definition_.continuous; }

void Rigidbody2D::SetContinuousCollision(bool continuous) {
  definition_.continuous = continuous;
  if (HasBody()) World().SetContinuous(body_, continuous);
}

void Rigidbody2D::Awake() { EnsureBody(); }

void Rigidbody2D::EnsureBody() {
  // Repeated calls are harmless, and retired_ keeps a collider that asks during destruction from
  // bringing the body back.
  if (retired_ || HasBody()) return;
  if (!system_) system_ = &app().Service<PhysicsSystem>();
  physics::BodyDefinition body = definition_;
  body.position = transform().position().xy();
  body.rotation = transform().rotation();
  // Changes the copy alone; definition_.simulated still holds the wanted setting for OnEnable.
  body.simulated = false;  // until OnEnable
  body_ = World().CreateBody(body);
  RememberPose();
  system_->Track(*this);
  // Colliders that joined a static body (or a body further up) before this one existed.
  for (Collider2D* collider : gameObject().GetComponentsInChildren<Collider2D>()) {
    collider->Reattach();
  }
}

// A body whose simulated setting is off stays out even when the component is enabled.
void Rigidbody2D::OnEnable() {
  if (HasBody()) World().SetSimulated(body_, definition_.simulated);
}

void Rigidbody2D::OnDisable() {
  if (!HasBody()) return;
  // definition_.simulated is left untouched, so enabling again restores the chosen setting.
  World().SetSimulated(body_, false);
  system_->DispatchPending();
}

void Rigidbody2D::OnDestroy() {
  // Must come before the colliders reattach, because EnsureBody refuses to make a body from here
  // on.
  retired_ = true;
  if (!system_) return;
  system_->Untrack(*this);
  World().DestroyBody(body_);
  // Cleared before the dispatch, so this component no longer hands out the destroyed body's
  // handle.
  body_ = {};
  system_->DispatchPending();
  // Destroying the body also destroyed its colliders in the world, while the Collider2D components
  // live on and need a new place.
  for (Collider2D* collider : gameObject().GetComponentsInChildren<Collider2D>()) {
    collider->Reattach();
  }
}

}  // namespace zelvaro
