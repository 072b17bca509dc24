/*
 * Draws each placed run into a mask of its own, gathers these in one mask the size of the layout,
 * and applies the style once to the whole. A layout without area gives an empty picture.
 */
#include "engine/text/TextRasteriser.h"

#include "engine/text/RunShaper.h"
#include "engine/text/TextEffects.h"

namespace zelvaro {

PixelImage RasteriseText(const LaidOutText& text, const TextStyle& style) {
  const TextLayout& layout = text.layout;
  if (layout.width <= 0 || layout.height <= 0) return {};
  AlphaMask glyphs(layout.width, layout.height);
  for (const LaidOutLine& line : layout.lines) {
    for (const PlacedRun& run : line.runs) {
      AlphaMask drawn =
          RasteriseRun(text.faces.For(run.script), {run.text, run.direction}, run.script);
      DrawMask(glyphs, drawn, run.x, run.top);
    }
  }
  return ComposeText(glyphs, style);
}

}  // namespace zelvaro
