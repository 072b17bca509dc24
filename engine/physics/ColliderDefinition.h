#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "common/base/Vector.h"

namespace zelvaro::physics {

// Surface response of a collider. Two touching colliders use the geometric mean of their
// frictions and the larger of their bouncinesses.
struct PhysicsMaterial {
  float friction = 0.4f;    // Coulomb coefficient, 0 = ice
  float bounciness = 0.0f;  // restitution, 0 = no bounce, 1 = elastic
};

// Shapes in the body's own frame (units): an offset is already part of the numbers.
struct CircleShape {
  Vector2 center;
  float radius = 0.5f;  // > 0
};

struct BoxShape {
  Vector2 center;
  Vector2 size{1.0f, 1.0f};  // full width and height, both > 0
  float rotation = 0.0f;  // degrees, relative to the body
};

// A simple closed polygon, convex or not, at least 3 points in either winding.
struct PolygonShape {
  std::vector<Vector2> points;
};

// An open line strip of at least 2 points; collides on both sides.
struct EdgeShape {
  std::vector<Vector2> points;
};

using Shape = std::variant<CircleShape, BoxShape, PolygonShape, EdgeShape>;

inline constexpr int kLayerCount = 32;

struct ColliderDefinition {
  Shape shape = CircleShape{};
  PhysicsMaterial material;
  float density = 1.0f;    // relative; spreads the body's mass over its colliders
  bool isTrigger = false;  // reports overlaps, never pushes
  int layer = 0;           // 0..31, filtered by the world's layer matrix
  std::uintptr_t userData = 0;  // the owner's value, returned by PhysicsWorld::UserData
};

}  // namespace zelvaro::physics
