/*
 * Measures and draws one run of text with SDL2_ttf. Both entry points set the font's direction and
 * script before they use it, so a run is drawn with the same shaping it was measured with. Drawing
 * keeps only the alpha of the result, as colour is applied to the mask later.
 */
#include "engine/text/RunShaper.h"

#include <memory>

namespace zelvaro {

namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Direction and script are state of the font itself and outlast the call, so a font used for
// several runs must be set again before each one.
void PrepareFont(TTF_Font* font, const DirectionalRun& run, TextScript script) {
  TTF_SetFontDirection(
      font, run.direction == TextDirection::RightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  TTF_SetFontScriptName(font, ScriptTag(script));
}

}  // namespace

int MeasureRun(TTF_Font* font, const DirectionalRun& run, TextScript script) {
  PrepareFont(font, run, script);
  int width = 0;
  int height = 0;
  if (TTF_SizeUTF8(font, run.text.c_str(), &width, &height) != 0) return 0;
  return width;
}

AlphaMask RasteriseRun(TTF_Font* font, const DirectionalRun& run, TextScript script) {
  PrepareFont(font, run, script);
  // Opaque white leaves the glyph coverage unscaled in the alpha channel.
  Surface drawn(TTF_RenderUTF8_Blended(font, run.text.c_str(), SDL_Color{255, 255, 255, 255}));
  if (!drawn) return {};
  // Blended output is ARGB8888 today; converting keeps this right if SDL2_ttf ever changes it.
  Surface argb(drawn->format->format == SDL_PIXELFORMAT_ARGB8888
                   ? drawn.release()
                   : SDL_ConvertSurfaceFormat(drawn.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb) return {};
  AlphaMask mask(argb->w, argb->h);
  SDL_LockSurface(argb.get());
  for (int y = 0; y < argb->h; ++y) {
    // pitch is the row length in bytes and can exceed 4 * w, so each row is found from it and not
    // from the width.
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * argb->pitch);
    for (int x = 0; x < argb->w; ++x) mask.at(x, y) = static_cast<std::uint8_t>(row[x] >> 24);
  }
  SDL_UnlockSurface(argb.get());
  return mask;
}

}  // namespace zelvaro
