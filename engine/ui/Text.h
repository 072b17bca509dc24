#pragma once

// A UTF-8 text in its widget's rectangle. style's sizes (font size, outline width, shadow
// offset, best-fit minimum) are reference pixels; the canvas multiplies them by its scale before
// asking for the picture, so text is rasterised at the screen's own size. The picture is placed
// in the rectangle by style.alignment, on whole pixels. Not a raycast target unless set.

#include <string>

#include "engine/text/TextStyle.h"
#include "engine/ui/Graphic.h"

namespace zelvaro {

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  std::string text;
  TextStyle style;

  // style with every size multiplied by scale.
  TextStyle ScaledStyle(float scale) const;
  // Where a picture of size sits in box by alignment, rounded to whole pixels.
  static RectF Place(const RectF& box, Vector2 size, TextAnchor alignment);
  void Draw(UiPaint& paint, const RectF& screen) override;
};

}  // namespace zelvaro
