#pragma once

// A sprite (or a plain colour: an untextured sprite) in its widget's rectangle. Simple stretches
// the sprite over the rectangle (or fits its aspect, preserveAspect); Sliced keeps the sprite's
// nine-slice borders at their reference size times the canvas scale; Filled shows fillAmount of
// it, cut horizontally, vertically or as a clock hand sweep (ImageMesh.h).

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ImageMesh.h"

namespace zelvaro {

enum class ImageType { Simple, Sliced, Filled };

class Image : public Graphic {
 public:
  Sprite sprite;  // default: untextured, so the image is a plain rectangle of color
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;  // see FillShape
  bool fillClockwise = true;
  float fillAmount = 1;
  bool preserveAspect = false;

  void Draw(UiPaint& paint, const RectF& screen) override;
};

}  // namespace zelvaro
