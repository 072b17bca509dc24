#pragma once

#include "common/base/Vector.h"

namespace zelvaro::physics {

enum class BodyType {
  Static,     // never moves under simulation; moved only by code
  Kinematic,  // moves by its velocity, ignores forces and gravity, pushes dynamic bodies
  Dynamic,    // fully simulated: forces, gravity, contacts
};

// How a rigid body starts. Start from the defaults and change what differs.
struct BodyDefinition {
  BodyType type = BodyType::Dynamic;
  Vector2 position;                // world units
  float rotation = 0.0f;           // degrees, counter-clockwise
  Vector2 velocity;                // units per second
  float angularVelocity = 0.0f;    // degrees per second
  float gravityScale = 1.0f;       // multiplies the world's gravity for this body
  float mass = 1.0f;               // kilograms; dynamic bodies only, must be > 0
  float linearDamping = 0.0f;      // per second; slows linear motion
  float angularDamping = 0.05f;    // per second; slows spin
  bool freezeRotation = false;     // the body never turns
  bool simulated = true;           // false: no motion, no contacts, not found by queries
  bool continuous = false;         // sweep against dynamic bodies too (fast small bodies)
};

}  // namespace zelvaro::physics
