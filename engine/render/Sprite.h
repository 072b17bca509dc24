#pragma once

// A named picture from the art atlas: which texture, which part of it, and how big it is at the
// canvas's reference scale. Value type; the atlas hands out copies (SpriteAtlas::Get).

#include <string>

#include "common/base/Vector.h"
#include "engine/render/RectF.h"
#include "engine/render/TextureStore.h"

namespace zelvaro {

// Nine-slice borders in reference pixels: the corners keep their size, the edges stretch one
// way, the middle both.
struct SpriteBorder {
  float left = 0;
  float right = 0;
  float bottom = 0;
  float top = 0;
  bool empty() const { return left == 0 && right == 0 && bottom == 0 && top == 0; }
};

struct Sprite {
  std::string name;
  TextureId texture = kNoTexture;
  RectF uv{0, 0, 1, 1};        // part of the texture, in texture fractions (y up)
  Vector2 size{100, 100};      // reference pixels (the SVG's own size)
  Vector2 pivot{0.5f, 0.5f};   // fractions of size; a SpriteRenderer places this on its object
  SpriteBorder border;
  bool placeholder = false;    // true when the art was missing or broken
  static constexpr float kPixelsPerUnit = 100;  // reference pixels per world unit
};

}  // namespace zelvaro
