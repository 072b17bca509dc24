#pragma once

// A laid-out text drawn into its picture: every run shaped and rasterised at its place, then the
// style's colour, outline and shadow composed (straight-alpha RGBA).

#include "engine/render/PixelImage.h"
#include "engine/text/TextLayouter.h"
#include "engine/text/TextStyle.h"

namespace zelvaro {

PixelImage RasteriseText(const LaidOutText& text, const TextStyle& style);

}  // namespace zelvaro
