#pragma once

#include <cstdint>

namespace zelvaro::physics {

// Handles into one PhysicsWorld. A handle stays valid until its object is destroyed; a slot is
// reused later under a new generation, so a stale handle never reaches a newer object.
template <typename Tag>
struct Handle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 = no object

  bool IsNull() const { return generation == 0; }
  friend bool operator==(Handle a, Handle b) = default;
};

using BodyId = Handle<struct BodyTag>;
using ColliderId = Handle<struct ColliderTag>;
using JointId = Handle<struct JointTag>;

}  // namespace zelvaro::physics
