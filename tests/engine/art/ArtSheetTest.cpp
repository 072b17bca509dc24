// Writes the atlas pages and an art sheet (every sprite on a grid, by name) as PNG files under
// <build>/art-sheet/, to look at the art; and reports how long loading takes at scales 1 and 2.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>

#include "ArtPaths.h"
#include "FakeTextureStore.h"
#include "engine/art/SpriteAtlas.h"

namespace zelvaro {
namespace {

namespace fs = std::filesystem;
using testing::FakeTextureStore;

bool SavePng(const PixelImage& image, const fs::path& file) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 32,
      image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return false;
  bool saved = IMG_SavePNG(surface, file.string().c_str()) == 0;
  SDL_FreeSurface(surface);
  return saved;
}

void Over(std::uint8_t* to, const std::uint8_t* from) {
  float alpha = from[3] / 255.0f;
  for (int c = 0; c < 3; ++c) to[c] = static_cast<std::uint8_t>(from[c] * alpha + to[c] * (1 - alpha));
}

// Every sprite scaled to fit a cell, on a light and dark checker so white art shows.
PixelImage ArtSheet(const SpriteAtlas& atlas, const FakeTextureStore& store, int cell) {
  std::vector<std::string> names = atlas.names();
  int columns = 12;
  int rows = static_cast<int>((names.size() + columns - 1) / columns);
  PixelImage sheet(columns * cell, rows * cell);
  for (int y = 0; y < sheet.height; ++y) {
    for (int x = 0; x < sheet.width; ++x) {
      bool dark = ((x / 16) + (y / 16)) % 2 == 0;
      std::uint8_t* pixel = sheet.pixel(x, y);
      pixel[0] = pixel[1] = pixel[2] = dark ? 150 : 175;
      pixel[3] = 255;
      if (x % cell == 0 || y % cell == 0) pixel[0] = pixel[1] = pixel[2] = 90;
    }
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    Sprite sprite = atlas.Get(names[i]);
    const PixelImage& page = store.image(sprite.texture);
    int source_x = static_cast<int>(std::lround(sprite.uv.x * page.width));
    int source_width = static_cast<int>(std::lround(sprite.uv.width * page.width));
    int source_height = static_cast<int>(std::lround(sprite.uv.height * page.height));
    int source_y = page.height - static_cast<int>(std::lround(sprite.uv.y * page.height)) - source_height;
    float fit = std::min(1.0f, (cell - 8.0f) / std::max(source_width, source_height));
    int width = std::max(1, static_cast<int>(source_width * fit));
    int height = std::max(1, static_cast<int>(source_height * fit));
    int left = static_cast<int>(i % columns) * cell + (cell - width) / 2;
    int top = static_cast<int>(i / columns) * cell + (cell - height) / 2;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        int sx = source_x + std::min(source_width - 1, static_cast<int>(x / fit));
        int sy = source_y + std::min(source_height - 1, static_cast<int>(y / fit));
        Over(sheet.pixel(left + x, top + y), page.pixel(sx, sy));
      }
    }
  }
  return sheet;
}

TEST(ArtSheet, WritesThePagesAndTheSheetAndReportsLoadTimes) {
  fs::path out = fs::path(ZELVARO_BINARY_DIR) / "art-sheet";
  fs::create_directories(out);
  for (float scale : {1.0f, 2.0f}) {
    FakeTextureStore store;
    SpriteAtlas atlas;
    auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(atlas.Load(testing::ArtDirectory(), scale, store).ok());
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::size_t bytes = 0;
    for (TextureId page : atlas.pages()) bytes += store.image(page).rgba.size();
    std::cout << "[ArtSheet] scale " << scale << ": " << atlas.names().size() << " sprites, "
              << atlas.pages().size() << " pages, " << bytes / (1024 * 1024) << " MiB, " << ms
              << " ms\n";
    if (scale != 1.0f) continue;
    for (std::size_t i = 0; i < atlas.pages().size(); ++i) {
      EXPECT_TRUE(SavePng(store.image(atlas.pages()[i]), out / ("page_" + std::to_string(i) + ".png")));
    }
    EXPECT_TRUE(SavePng(ArtSheet(atlas, store, 200), out / "sheet.png"));
  }
}

}  // namespace
}  // namespace zelvaro
