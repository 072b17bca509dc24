#pragma once

// A sprite drawn in world space by every camera whose culling mask holds its object's layer.
// Its quad is sprite.size / Sprite::kPixelsPerUnit world units, times the transform's lossy
// scale, placed with the sprite's pivot on the object's position and turned by the object's
// rotation. flipX / flipY mirror the picture about the pivot. Cameras draw sprites by ascending
// sortingLayer, then sortingOrder, then the order they were enabled.

#include <array>
#include <vector>

#include "common/base/Vector.h"
#include "engine/Behaviour.h"
#include "engine/render/Color.h"
#include "engine/render/Sprite.h"

namespace zelvaro {

class App;

// Named sorting layers; any int between them works too.
namespace SortingLayer {
inline constexpr int Background = -100;
inline constexpr int Default = 0;
inline constexpr int Foreground = 100;
inline constexpr int Effects = 200;
}  // namespace SortingLayer

class SpriteRenderer : public Behaviour {
 public:
  Sprite sprite;
  Color color = Color::White();  // multiplies the sprite's pixels
  bool flipX = false;
  bool flipY = false;
  int sortingLayer = SortingLayer::Default;
  int sortingOrder = 0;
  // World units added to the corners of the picture after rotation, in the order lower left,
  // lower right, upper right, upper left of the unflipped picture (the goal net's wobble).
  std::array<Vector2, 4> skew{};

  // The picture's corners in world units, in the order of skew.
  std::array<Vector2, 4> WorldCorners() const;
  // The enabled sprite renderers of the App in the order they were enabled.
  static const std::vector<SpriteRenderer*>& AllEnabled(App& app);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace zelvaro
