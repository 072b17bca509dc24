#pragma once

#include <array>
#include <cstdint>

#include "engine/physics/ColliderDefinition.h"

namespace zelvaro::physics {

// Which layers touch which: a symmetric 32 × 32 matrix of bits, every pair colliding by default.
// It applies to contacts and trigger reports alike; queries filter by their own layer mask.
class LayerMatrix {
 public:
  LayerMatrix();

  // Layers outside 0..31 are a programming mistake.
  void SetCollision(int layerA, int layerB, bool collide);
  bool Collides(int layerA, int layerB) const;
  // The layers that layer touches, bit n for layer n.
  std::uint32_t MaskOf(int layer) const;

 private:
  std::array<std::uint32_t, kLayerCount> masks_;
};

}  // namespace zelvaro::physics
