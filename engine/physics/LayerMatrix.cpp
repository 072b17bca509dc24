/*
 * Stores each layer's partners as a 32-bit mask and writes both sides of a pair, so a lookup needs
 * only one of them.
 */
#include "engine/physics/LayerMatrix.h"

#include <cassert>

namespace zelvaro::physics {

namespace {

bool IsLayer(int layer) { return layer >= 0 && layer < kLayerCount; }

}  // namespace

LayerMatrix::LayerMatrix() { masks_.fill(0xFFFFFFFFu); }

void LayerMatrix::SetCollision(int layerA, int layerB, bool collide) {
  assert(IsLayer(layerA) && IsLayer(layerB) && "layers are 0..31");
  if (!IsLayer(layerA) || !IsLayer(layerB)) return;
  const std::uint32_t bitA = 1u << layerA;
  const std::uint32_t bitB = 1u << layerB;
  if (collide) {
    masks_[layerA] |= bitB;
    masks_[layerB] |= bitA;
  } else {
    // For layers 2 and 5 this clears bit 5 in mask 2 and bit 2 in mask 5; with equal layers both
    // lines clear the same bit.
    masks_[layerA] &= ~bitB;
    masks_[layerB] &= ~bitA;
  }
}

bool LayerMatrix::Collides(int layerA, int layerB) const {
  assert(IsLayer(layerA) && IsLayer(layerB) && "layers are 0..31");
  return (masks_[layerA] >> layerB) & 1u;
}

std::uint32_t LayerMatrix::MaskOf(int layer) const {
  assert(IsLayer(layer) && "layers are 0..31");
  return masks_[layer];
}

}  // namespace zelvaro::physics
