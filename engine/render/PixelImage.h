#pragma once

// A picture in memory: straight-alpha RGBA, 8 bits per channel, rows from the top, tightly
// packed (stride = width * 4). What the art rasteriser, the text rasteriser and screenshots
// produce, and what textures are made from.

#include <cstdint>
#include <vector>

namespace zelvaro {

struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

  PixelImage() = default;
  PixelImage(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
  bool empty() const { return width <= 0 || height <= 0; }
  std::uint8_t* pixel(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
  const std::uint8_t* pixel(int x, int y) const {
    return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  }
};

}  // namespace zelvaro
