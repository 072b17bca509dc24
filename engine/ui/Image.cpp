/*
 * Chooses the mesh for a sprite from the image's type and adds it to the paint's draw list.
 */
#include "engine/ui/Image.h"

#include "engine/render/DrawList.h"

namespace zelvaro {

void Image::Draw(UiPaint& paint, const RectF& screen) {
  Color vertex = VertexColor(paint.alpha);
  if (vertex.a <= 0) return;
  RectF area = preserveAspect ? FitAspect(screen, sprite.size) : screen;
  switch (type) {
    case ImageType::Sliced:
      // A sprite without borders has nothing to slice, so it leaves the switch and is stretched as
      // one rectangle.
      if (!sprite.border.empty()) {
        AddSliced(paint.list, sprite, area, paint.scale, vertex);
        return;
      }
      break;
    case ImageType::Filled:
      AddFilled(paint.list, sprite, area, {fillMethod, fillOrigin, fillClockwise, fillAmount},
                vertex);
      return;
    case ImageType::Simple:
      break;
  }
  paint.list.AddRect(sprite.texture, area, sprite.uv, vertex);
}

}  // namespace zelvaro
