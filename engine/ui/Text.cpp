/*
 * Draws a text as one textured quad. The style is scaled to screen pixels, TextPictures supplies a
 * picture for the rectangle's size, and Place positions it.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/App.h"
#include "engine/render/DrawList.h"
#include "engine/ui/TextPictures.h"

namespace zelvaro {

TextStyle Text::ScaledStyle(float scale) const {
  TextStyle scaled = style;
  scaled.size *= scale;
  scaled.bestFitMinSize *= scale;
  scaled.outlineWidth *= scale;
  scaled.shadowOffset = style.shadowOffset * scale;
  return scaled;
}

RectF Text::Place(const RectF& box, Vector2 size, TextAnchor alignment) {
  int index = static_cast<int>(alignment);
  // The enum's values are read as rows of three, upper row first: index 5 is column 2, row 1, so
  // right-aligned and vertically centred.
  int column = index % 3, row = index / 3;  // row 0: upper
  float x = column == 0 ? box.x : column == 1 ? box.center().x - size.x / 2 : box.xMax() - size.x;
  // y grows upwards, so the upper row is aligned to yMax.
  float y = row == 0 ? box.yMax() - size.y : row == 1 ? box.center().y - size.y / 2 : box.y;
  return {std::round(x), std::round(y), size.x, size.y};
}

void Text::Draw(UiPaint& paint, const RectF& screen) {
  if (text.empty() || screen.width <= 0 || screen.height <= 0) return;
  Color vertex = VertexColor(paint.alpha);
  // Checked before asking for a picture, so invisible text costs no rendering.
  if (vertex.a <= 0) return;
  RenderedText picture = paint.app.Service<TextPictures>().Picture(
      paint.textures, text, ScaledStyle(paint.scale), {screen.width, screen.height});
  if (picture.texture == kNoTexture) return;
  Vector2 size{static_cast<float>(picture.width), static_cast<float>(picture.height)};
  paint.list.AddRect(picture.texture, Place(screen, size, style.alignment), {0, 0, 1, 1}, vertex);
}

}  // namespace zelvaro
