#pragma once

// The physics of one App: its world, the bodies and colliders of its objects, and the reports.
//
// Each fixed step (before FixedUpdate): bodies whose Transform was moved by code since the last
// step are teleported there; the world steps; the Transforms of simulated dynamic and kinematic
// bodies follow their bodies; then the step's reports go out. A report reaches every awakened
// behaviour of the collider's object and, when the collider hangs under a body on another
// object, of that body's object too, as long as the object is active in the hierarchy (disabled
// behaviours included, so that a report can enable one). Trigger callbacks: Enter on the step an
// overlap starts, Stay once per later step while it lasts, Exit on the step it ends or at once
// when a collider is disabled or destroyed, its body leaves the simulation or its object is
// deactivated. Collision callbacks for solid pairs follow the same rhythm (Enter, Stay, Exit).
//
// Made on first use by the physics components (App::Service<PhysicsSystem>()).

#include <cstdint>
#include <vector>

#include "engine/physics/ContactEvents.h"
#include "engine/physics/PhysicsWorld.h"

namespace zelvaro {

class App;
class Collider2D;
class Rigidbody2D;

class PhysicsSystem {
 public:
  explicit PhysicsSystem(App& app);
  ~PhysicsSystem();
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  physics::PhysicsWorld& world() { return world_; }
  const physics::PhysicsWorld& world() const { return world_; }

  // One fixed step; the App calls it with fixedDeltaTime.
  void Step(float seconds);

  // Whether OverlapCircle sees trigger colliders. Default true.
  bool queriesHitTriggers = true;

  // Engine-internal bookkeeping for the components.
  void Track(Rigidbody2D& body);
  void Untrack(Rigidbody2D& body);
  void Track(Collider2D& collider);
  void Untrack(Collider2D& collider);
  // Delivers reports waiting in the world (the exits of a removal) now.
  void DispatchPending();
  // Colliders take their objects' current layers (before each step and each query).
  void SyncLayers();

 private:
  void FollowTransforms();
  void MoveTransforms();
  void Dispatch(const physics::ContactEvents& events);
  void DispatchTrigger(const physics::TriggerEvent& event);
  void DispatchCollision(const physics::CollisionEvent& event);

  App& app_;
  physics::PhysicsWorld world_;
  std::vector<Rigidbody2D*> bodies_;
  std::vector<Collider2D*> colliders_;
  std::uint64_t exitBatches_ = 0;  // removals whose reports went out; see DispatchTrigger
};

}  // namespace zelvaro
