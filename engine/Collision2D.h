#pragma once

// What a collision callback receives. The physics layer fills it after each fixed step and
// dispatches it to the behaviours of both objects; every pointer is valid for the duration of
// the callback only.

#include <array>

#include "common/base/Vector.h"

namespace zelvaro {

class Collider2D;
class GameObject;
class Rigidbody2D;

struct Collision2D {
  GameObject* gameObject = nullptr;     // the other object
  Collider2D* collider = nullptr;       // the other object's collider
  Collider2D* otherCollider = nullptr;  // this object's collider
  Rigidbody2D* rigidbody = nullptr;     // the other object's body, if any
  Vector2 relativeVelocity;             // world units per second, other minus this
  std::array<Vector2, 2> contacts{};    // world points of contact
  int contactCount = 0;                 // how many of contacts are set (0 to 2)
};

}  // namespace zelvaro
