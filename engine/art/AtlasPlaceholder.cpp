/*
 * Draws the checker at the requested scale, fully opaque.
 */
#include "engine/art/AtlasPlaceholder.h"

#include <algorithm>
#include <cmath>

namespace zelvaro {

PixelImage MakePlaceholderImage(float scale) {
  // A scale of 0.5 gives 50 pixels a side; the lower bound of 4 leaves each square at least one
  // pixel.
  int side = std::max(kPlaceholderChecks, static_cast<int>(std::ceil(kPlaceholderSize * scale)));
  PixelImage image(side, side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // At side 100, x = 30 and y = 0 fall in column 1, row 0: an odd sum, so dark.
      bool magenta = ((x * kPlaceholderChecks / side) + (y * kPlaceholderChecks / side)) % 2 == 0;
      std::uint8_t* pixel = image.pixel(x, y);
      pixel[0] = magenta ? 255 : 40;
      pixel[1] = magenta ? 0 : 24;
      pixel[2] = magenta ? 255 : 48;
      pixel[3] = 255;
    }
  }
  return image;
}

}  // namespace zelvaro
