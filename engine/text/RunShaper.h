#pragma once

// One directional run through SDL2_ttf, which shapes it with HarfBuzz: the font is set to the
// run's direction and script first, so Persian letters join and a right-to-left run is laid out
// right to left while a left-to-right run (digits, Latin words) keeps its order.

#include <SDL2/SDL_ttf.h>

#include "engine/text/AlphaMask.h"
#include "engine/text/BidiRuns.h"
#include "engine/text/TextScript.h"

namespace zelvaro {

// Advance width of the shaped run, pixels.
int MeasureRun(TTF_Font* font, const DirectionalRun& run, TextScript script);
// The shaped run's coverage, TTF_FontHeight(font) rows tall with the font's ascent at the top;
// empty when SDL2_ttf draws nothing (a run of spaces still has its width).
AlphaMask RasteriseRun(TTF_Font* font, const DirectionalRun& run, TextScript script);

}  // namespace zelvaro
