#pragma once

// Packs pictures into atlas pages on shelves: tallest first, left to right along a shelf, a new
// shelf below when the row is full, a new page when the page is. Every picture keeps `padding`
// pixels of empty space on each side, so filtering never bleeds a neighbour in. A picture too big
// for a page gets a page of its own, just big enough. Pages are trimmed to the rows and columns
// they use.

#include <vector>

#include "engine/render/TextureStore.h"

namespace zelvaro {

struct PackedPlace {
  int page = 0;
  int x = 0;  // top-left corner of the picture (padding excluded), page pixels, rows from the top
  int y = 0;
};

struct PackedPages {
  std::vector<PackedPlace> places;   // one per input size, in input order
  std::vector<TextureSize> pages;    // each page's size in pixels
};

PackedPages ShelfPack(const std::vector<TextureSize>& sizes, int page_size, int padding);

}  // namespace zelvaro
