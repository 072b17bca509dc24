#pragma once

// The picture drawn for art that is missing or broken: a magenta and dark checker that nobody
// mistakes for art.

#include "engine/render/PixelImage.h"

namespace zelvaro {

inline constexpr float kPlaceholderSize = 100;  // reference pixels, the default sprite size
inline constexpr int kPlaceholderChecks = 4;    // squares along each side

PixelImage MakePlaceholderImage(float scale);

}  // namespace zelvaro
