#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/base/Result.h"
#include "engine/physics/BodyDefinition.h"
#include "engine/physics/ColliderDefinition.h"
#include "engine/physics/ContactEvents.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsHandles.h"

namespace zelvaro::physics {

struct WorldDefinition {
  Vector2 gravity{0.0f, -9.81f};  // units/s²
  int velocityIterations = 8;  // solver passes per step; more = stiffer stacks
  int positionIterations = 3;  // overlap-correction passes per step
  // Off by default: a resting body that sleeps would miss colliders moved or enabled next to it
  // by code, and a match has only a handful of bodies.
  bool allowSleep = false;
};

// Two bodies held together rigidly at their current relative pose.
struct FixedJointDefinition {
  BodyId bodyA;
  BodyId connectedBody;
  bool enableCollision = false;  // whether the two bodies still collide with each other
};

enum class ForceMode {
  Force,    // newtons, acting over the next step
  Impulse,  // newton-seconds, changes the velocity at once
};

// One simulated 2D world over Box2D: bodies, their colliders, joints, the layer matrix, queries,
// and per-step contact reports. Not thread-safe; one per application instance.
//
// Handles of destroyed objects are accepted and ignored by setters (getters assert), so an owner
// whose body vanished with a destroyed peer does not crash. Methods that change the world must
// not be called from inside Step (reports are collected and handed out after it).
class PhysicsWorld {
 public:
  explicit PhysicsWorld(const WorldDefinition& definition = {});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Advances the simulation by `seconds` (> 0) and collects the step's reports.
  void Step(float seconds);
  // Reports gathered since the last call: the steps' ones, then exits caused by removals.
  ContactEvents TakeEvents();

  Vector2 Gravity() const;
  void SetGravity(Vector2 gravity);
  const LayerMatrix& Layers() const;
  // Takes effect for touching pairs at the next step.
  void SetLayerCollision(int layerA, int layerB, bool collide);

  BodyId CreateBody(const BodyDefinition& definition);
  // Also destroys the body's colliders (their trigger pairs exit now) and its joints.
  void DestroyBody(BodyId body);
  bool IsAlive(BodyId body) const;

  BodyType Type(BodyId body) const;
  // Keeps the body's overlaps: a pair that still overlaps after the next step reports Stay.
  void SetType(BodyId body, BodyType type);
  Vector2 Position(BodyId body) const;
  float Rotation(BodyId body) const;  // degrees
  // Teleports the body; contacts are updated at the next step.
  void SetPose(BodyId body, Vector2 position, float rotationDegrees);
  Vector2 Velocity(BodyId body) const;
  void SetVelocity(BodyId body, Vector2 velocity);
  float AngularVelocity(BodyId body) const;  // degrees/s
  void SetAngularVelocity(BodyId body, float degreesPerSecond);
  // Dynamic bodies only; forces are cleared after each step.
  void AddForce(BodyId body, Vector2 force, ForceMode mode = ForceMode::Force);
  bool Simulated(BodyId body) const;
  // Off: the body stops, keeps its velocity for later, and its trigger pairs exit now.
  void SetSimulated(BodyId body, bool simulated);
  float GravityScale(BodyId body) const;
  void SetGravityScale(BodyId body, float scale);
  float LinearDamping(BodyId body) const;  // per second
  void SetLinearDamping(BodyId body, float perSecond);
  float AngularDamping(BodyId body) const;  // per second
  void SetAngularDamping(BodyId body, float perSecond);
  float Mass(BodyId body) const;  // kilograms; 0 for static and kinematic bodies
  void SetMass(BodyId body, float kilograms);
  bool RotationFrozen(BodyId body) const;
  void SetRotationFrozen(BodyId body, bool frozen);
  bool Continuous(BodyId body) const;
  void SetContinuous(BodyId body, bool continuous);
  bool Awake(BodyId body) const;

  // Fails on geometry the solver cannot use (non-positive sizes, degenerate polygons, an edge
  // with fewer than two distinct points, a layer outside 0..31).
  Result<ColliderId> CreateCollider(BodyId body, const ColliderDefinition& definition);
  // Its trigger pairs exit now.
  void DestroyCollider(ColliderId collider);
  bool IsAlive(ColliderId collider) const;
  // Disabled colliders keep their definition but touch nothing; enabling is seen next step.
  void SetEnabled(ColliderId collider, bool enabled);
  bool Enabled(ColliderId collider) const;
  void SetLayer(ColliderId collider, int layer);
  void SetMaterial(ColliderId collider, const PhysicsMaterial& material);
  const ColliderDefinition& Definition(ColliderId collider) const;
  BodyId BodyOf(ColliderId collider) const;
  std::uintptr_t UserData(ColliderId collider) const;
  // Whether the pair overlapped at the end of the last step and is still in the simulation.
  bool Touching(ColliderId a, ColliderId b) const;

  JointId CreateFixedJoint(const FixedJointDefinition& definition);
  void DestroyJoint(JointId joint);
  // False once destroyed, also when one of its bodies was destroyed.
  bool IsAlive(JointId joint) const;

  // Colliders of simulated bodies within `radius` of `center`, in creation order, whose layer
  // bit is set in `layerMask`; triggers only when `includeTriggers`.
  std::vector<ColliderId> OverlapCircle(Vector2 center, float radius, std::uint32_t layerMask,
                                        bool includeTriggers) const;
  // The point of the collider's outline nearest to `point`, or `point` itself when inside.
  // Works on disabled colliders and bodies too (their last pose).
  Vector2 ClosestPoint(ColliderId collider, Vector2 point) const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace zelvaro::physics
