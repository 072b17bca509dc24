#pragma once

#include <cstdint>
#include <vector>

#include "common/base/Vector.h"
#include "engine/physics/PhysicsHandles.h"

namespace zelvaro::physics {

// Each pair of colliders is reported at most once per physics step: Enter on the step it starts
// touching, Stay on every later step while it lasts, Exit on the step it ends or at once when a
// collider leaves the simulation.
enum class ContactPhase { Enter, Stay, Exit };
using TriggerPhase = ContactPhase;

// A pair of colliders of which at least one is a trigger.
struct TriggerEvent {
  TriggerPhase phase = TriggerPhase::Enter;
  ColliderId first;
  ColliderId second;
  // The colliders' ColliderDefinition::userData, readable after a removed collider is gone.
  std::uintptr_t firstUserData = 0;
  std::uintptr_t secondUserData = 0;
};

// A pair of solid colliders.
struct CollisionEvent {
  ContactPhase phase = ContactPhase::Enter;
  ColliderId first;
  ColliderId second;
  // Enter: where and how they met. Stay: the current contact. Exit: where they met.
  Vector2 point;   // a world point of the contact
  Vector2 normal;  // unit, pointing from first towards second
  // Second's body velocity minus first's, units/s: just before contact for Enter, now otherwise.
  Vector2 relativeVelocity;
  std::uintptr_t firstUserData = 0;
  std::uintptr_t secondUserData = 0;
};

struct ContactEvents {
  std::vector<TriggerEvent> triggers;
  std::vector<CollisionEvent> collisions;

  bool Empty() const { return triggers.empty() && collisions.empty(); }
};

}  // namespace zelvaro::physics
