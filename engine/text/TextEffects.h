#pragma once

// The style's outline and drop shadow composed with the glyphs into the final straight-alpha
// picture: shadow at the bottom, then the outline, then the glyphs in the text colour.

#include "engine/render/PixelImage.h"
#include "engine/text/AlphaMask.h"
#include "engine/text/TextStyle.h"

namespace zelvaro {

// Room the effects need around the text block, pixels.
struct EffectPadding {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

EffectPadding PaddingFor(const TextStyle& style);

// Coverage grown by radius pixels with a round pen, antialiased at its edge: a thick outline
// keeps round corners instead of the squares a box filter leaves.
AlphaMask DilateMask(const AlphaMask& mask, float radius);

// glyphs already holds the padding PaddingFor gives around the block.
PixelImage ComposeText(const AlphaMask& glyphs, const TextStyle& style);

}  // namespace zelvaro
