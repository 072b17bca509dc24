#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsHandles.h"
#include "engine/physics/PhysicsVector.h"

namespace zelvaro::physics {

enum class TriggerPhase { Enter, Stay, Exit };

// An overlap report for a pair of colliders of which at least one is a trigger. Each pair is
// reported at most once per physics step: Enter on the step it starts, Stay on every later step
// while it lasts, Exit on the step it ends or at once when a collider leaves the simulation.
struct TriggerEvent {
  TriggerPhase phase = TriggerPhase::Enter;
  ColliderId first;
  ColliderId second;
  // The colliders' ColliderDefinition::userData, readable after a removed collider is gone.
  std::uintptr_t firstUserData = 0;
  std::uintptr_t secondUserData = 0;
};

// Two solid colliders started touching during the step.
struct CollisionEvent {
  ColliderId first;
  ColliderId second;
  Vec2 point;             // a world point of the contact
  Vec2 normal;            // unit, pointing from first towards second
  Vec2 relativeVelocity;  // second's body velocity minus first's, units/s, just before contact
  std::uintptr_t firstUserData = 0;
  std::uintptr_t secondUserData = 0;
};

struct ContactEvents {
  std::vector<TriggerEvent> triggers;
  std::vector<CollisionEvent> collisions;

  bool Empty() const { return triggers.empty() && collisions.empty(); }
};

}  // namespace zelvaro::physics
