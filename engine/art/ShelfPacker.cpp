/*
 * Places rectangles with a single open page and a single open shelf, never going back to an
 * earlier one. Pictures are visited by falling height but their places are written under their
 * input index, so callers can match the two lists by position.
 */
#include "engine/art/ShelfPacker.h"

#include <algorithm>
#include <numeric>

namespace zelvaro {

namespace {

struct OpenPage {
  int index = 0;
  int shelf_y = 0;       // top of the current shelf
  int shelf_height = 0;  // tallest padded picture on it
  int cursor_x = 0;      // next free x on it
};

}  // namespace

PackedPages ShelfPack(const std::vector<TextureSize>& sizes, int page_size, int padding) {
  PackedPages packed;
  packed.places.resize(sizes.size());
  std::vector<std::size_t> order(sizes.size());
  std::iota(order.begin(), order.end(), 0);
  // With the tallest first, the first picture on a shelf fixes its height and later ones fit under
  // it. The stable sort keeps equal heights in input order, so the same input gives the same
  // layout.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return sizes[a].height > sizes[b].height;
  });

  OpenPage open;
  bool has_open = false;
  auto start_page = [&](int width, int height) {
    packed.pages.push_back({width, height});
    return static_cast<int>(packed.pages.size()) - 1;
  };
  for (std::size_t index : order) {
    int width = sizes[index].width + 2 * padding;
    int height = sizes[index].height + 2 * padding;
    if (width > page_size || height > page_size) {
      // The open page is left alone, so smaller pictures after this one go on filling it.
      int page = start_page(width, height);
      packed.places[index] = {page, padding, padding};
      continue;
    }
    // The shelf must be advanced before the page test below, which uses the new shelf_y. With
    // pages of 100 and padding 2, pictures of 60x30 and 40x20 take 64x34 and 44x24: 64 + 44
    // exceeds 100, so the second starts a shelf at 34 and lands at (2, 36).
    if (has_open && open.cursor_x + width > page_size) {
      open.shelf_y += open.shelf_height;
      open.shelf_height = 0;
      open.cursor_x = 0;
    }
    if (!has_open || open.shelf_y + height > page_size) {
      open = OpenPage{start_page(0, 0), 0, 0, 0};
      has_open = true;
    }
    packed.places[index] = {open.index, open.cursor_x + padding, open.shelf_y + padding};
    open.cursor_x += width;
    open.shelf_height = std::max(open.shelf_height, height);
    TextureSize& page = packed.pages[open.index];
    page.width = std::max(page.width, open.cursor_x);
    page.height = std::max(page.height, open.shelf_y + open.shelf_height);
  }
  return packed;
}

}  // namespace zelvaro
