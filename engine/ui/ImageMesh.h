#pragma once

// The geometry of an Image's kinds, as pure functions over a draw list: a rectangle in screen
// pixels, the sprite's texture region and a colour. Untextured sprites (kNoTexture) draw as
// plain colour, so layout and fills show without art.

#include "engine/render/Color.h"
#include "engine/render/DrawList.h"
#include "engine/render/RectF.h"
#include "engine/render/Sprite.h"

namespace zelvaro {

enum class FillMethod { Horizontal, Vertical, Radial360 };

// Where a fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0
// bottom, 1 right, 2 top, 3 left (the direction from the centre the sweep starts in).
struct FillShape {
  FillMethod method = FillMethod::Horizontal;
  int origin = 0;
  bool clockwise = true;
  float amount = 1;  // 0 to 1
};

// The largest rectangle of the sprite's aspect centred in rect.
RectF FitAspect(const RectF& rect, Vector2 sprite_size);
// Nine patches: the corners keep border (reference pixels) times scale, edges stretch one way,
// the middle both; borders wider than the rectangle shrink in proportion.
void AddSliced(DrawList& list, const Sprite& sprite, const RectF& rect, float scale, Color color);
void AddFilled(DrawList& list, const Sprite& sprite, const RectF& rect, const FillShape& fill,
               Color color);

}  // namespace zelvaro
