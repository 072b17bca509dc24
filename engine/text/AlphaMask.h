#pragma once

// Coverage of a picture, one byte per pixel (0 = empty, 255 = fully covered), rows from the top:
// what glyphs are rasterised into before colour and effects are applied.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelvaro {

struct AlphaMask {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> alpha;  // width * height

  AlphaMask() = default;
  AlphaMask(int w, int h) : width(w), height(h), alpha(static_cast<std::size_t>(w) * h, 0) {}
  bool empty() const { return width <= 0 || height <= 0; }
  std::uint8_t at(int x, int y) const { return alpha[static_cast<std::size_t>(y) * width + x]; }
  std::uint8_t& at(int x, int y) { return alpha[static_cast<std::size_t>(y) * width + x]; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// Draws source onto target with its top left at (left, top), keeping the larger coverage where
// they overlap (neighbouring runs touch at their edges); parts outside target are cut off.
void DrawMask(AlphaMask& target, const AlphaMask& source, int left, int top);

}  // namespace zelvaro
