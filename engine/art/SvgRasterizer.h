#pragma once

// SVG text to pixels with librsvg and cairo. The document's own width and height are its size in
// reference pixels; the picture is that size times scale, rounded up, in straight alpha.

#include <string_view>

#include "common/base/Result.h"
#include "common/base/Vector.h"
#include "engine/render/PixelImage.h"

namespace zelvaro {

struct RasterizedSvg {
  PixelImage image;
  Vector2 size;  // reference pixels: the document's width and height
};

// Errors: text that is not SVG, a document without a size, a size that is not positive, or a
// rendering failure. Thread-safe (each call has its own handle and surface).
Result<RasterizedSvg> RasterizeSvg(std::string_view svg_text, float scale);

// True when some pixel is not fully transparent.
bool HasVisiblePixels(const PixelImage& image);

}  // namespace zelvaro
