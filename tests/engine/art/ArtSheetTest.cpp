// Writes the atlas pages, an art sheet (every sprite on a grid, by name) and the stadium put
// together with goals, ball and a player, as PNG files under <build>/art-sheet/, to look at the
// art; and reports how long loading takes at scales 1 and 2.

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
#include "engine/render/Color.h"

namespace zelvaro {
namespace {

namespace fs = std::filesystem;
using testing::FakeTextureStore;

// Wraps the pixels in a surface without copying them, which is why the const_cast is needed and
// why the image must outlive the surface. The pitch of width * 4 assumes rows without gaps, and
// RGBA32 means bytes in the order R, G, B, A on any byte order. Returns false if either the
// surface or the file can't be made.
bool SavePng(const PixelImage& image, const fs::path& file) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 32,
      image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return false;
  bool saved = IMG_SavePNG(surface, file.string().c_str()) == 0;
  // Frees only the surface; the pixels still belong to the image.
  SDL_FreeSurface(surface);
  return saved;
}

// Blends a straight-alpha pixel over another. For example 200 at alpha 51 (0.2) over 100 gives
// about 40 + 80 = 120. The target's own alpha isn't touched, so callers must set it.
void Over(std::uint8_t* to, const std::uint8_t* from) {
  float alpha = from[3] / 255.0f;
  for (int c = 0; c < 3; ++c) to[c] = static_cast<std::uint8_t>(from[c] * alpha + to[c] * (1 - alpha));
}

// Every sprite scaled to fit a cell, on a light and dark checker so white art shows.
PixelImage ArtSheet(const SpriteAtlas& atlas, const FakeTextureStore& store, int cell) {
  std::vector<std::string> names = atlas.names();
  int columns = 12;
  // Rounds up, so a part-filled last row still gets space: 25 names need (25 + 11) / 12 = 3 rows.
  int rows = static_cast<int>((names.size() + columns - 1) / columns);
  PixelImage sheet(columns * cell, rows * cell);
  for (int y = 0; y < sheet.height; ++y) {
    for (int x = 0; x < sheet.width; ++x) {
      bool dark = ((x / 16) + (y / 16)) % 2 == 0;
      std::uint8_t* pixel = sheet.pixel(x, y);
      pixel[0] = pixel[1] = pixel[2] = dark ? 150 : 175;
      pixel[3] = 255;
      // Grid lines run along the top and left edge of each cell, over the checker.
      if (x % cell == 0 || y % cell == 0) pixel[0] = pixel[1] = pixel[2] = 90;
    }
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    Sprite sprite = atlas.Get(names[i]);
    const PixelImage& page = store.image(sprite.texture);
    // Texture coordinates are fractions of the page. Rounding, not truncating, recovers the whole
    // pixel when the product lands just below it.
    int source_x = static_cast<int>(std::lround(sprite.uv.x * page.width));
    int source_width = static_cast<int>(std::lround(sprite.uv.width * page.width));
    int source_height = static_cast<int>(std::lround(sprite.uv.height * page.height));
    // uv.y counts up from the bottom of the page while pixel rows count down from the top. On a
    // page 1000 high, y 0.2 and height 0.1 give 1000 - 200 - 100 = row 700.
    int source_y = page.height - static_cast<int>(std::lround(sprite.uv.y * page.height)) - source_height;
    // Keeps a margin of 4 pixels on each side and never enlarges. In a cell of 200, a 384 by 100
    // sprite gets 192 / 384 = 0.5 and is drawn 96 pixels less than 192 high, at 50.
    float fit = std::min(1.0f, (cell - 8.0f) / std::max(source_width, source_height));
    // A very thin sprite could shrink to 0 pixels, so at least one is kept.
    int width = std::max(1, static_cast<int>(source_width * fit));
    int height = std::max(1, static_cast<int>(source_height * fit));
    int left = static_cast<int>(i % columns) * cell + (cell - width) / 2;
    int top = static_cast<int>(i / columns) * cell + (cell - height) / 2;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Takes the nearest source pixel; the limit stops rounding in x / fit from reading a
        // neighbour on the page.
        int sx = source_x + std::min(source_width - 1, static_cast<int>(x / fit));
        int sy = source_y + std::min(source_height - 1, static_cast<int>(y / fit));
        Over(sheet.pixel(left + x, top + y), page.pixel(sx, sy));
      }
    }
  }
  return sheet;
}

// Draws sprites onto a picture of the canvas at the atlas's scale, placed in reference pixels
// (lower-left corner, y up) as the match and the screens place them.
class CanvasPainter {
 public:
  // Keeps references, so the atlas and the store must outlive the painter.
  CanvasPainter(const SpriteAtlas& atlas, const FakeTextureStore& store)
      : atlas_(atlas), store_(store), scale_(atlas.scale()),
        canvas_(static_cast<int>(2220 * scale_), static_cast<int>(1080 * scale_)) {}

  // size_factor scales the sprite's reference size; tint multiplies its colour.
  void Draw(const std::string& name, float x, float y, float size_factor = 1, Color tint = Color::White(),
            float width_override = 0) {
    // A positive width_override is in reference pixels and replaces only the width; the height
    // still follows size_factor, so the sprite is stretched.
    Sprite sprite = atlas_.Get(name);
    const PixelImage& page = store_.image(sprite.texture);
    float width = (width_override > 0 ? width_override : sprite.size.x * size_factor) * scale_;
    float height = sprite.size.y * size_factor * scale_;
    float left = x * scale_;
    // Turns the upward y into a row from the top: at scale 1, y 900 and height 100 give 1080 -
    // 1000 = 80.
    float top = canvas_.height - (y * scale_ + height);
    for (int row = 0; row < static_cast<int>(height); ++row) {
      for (int column = 0; column < static_cast<int>(width); ++column) {
        int cx = static_cast<int>(left) + column;
        int cy = static_cast<int>(top) + row;
        // Sprites may stick out of the canvas; the parts outside are skipped.
        if (cx < 0 || cy < 0 || cx >= canvas_.width || cy >= canvas_.height) continue;
        // Half a pixel is added to sample at pixel centres, which keeps samples inside the
        // sprite's own rectangle.
        float u = sprite.uv.x + sprite.uv.width * (column + 0.5f) / width;
        // Rows run down but v runs up, so row 0 takes the top of the sprite. The lookup below uses
        // 1 - v to get back to a page row.
        float v = sprite.uv.y + sprite.uv.height * (1 - (row + 0.5f) / height);
        const std::uint8_t* from = page.pixel(std::min(page.width - 1, static_cast<int>(u * page.width)),
                                              std::min(page.height - 1, static_cast<int>((1 - v) * page.height)));
        // The tint changes colour only; the sprite's alpha is kept and the tint's alpha is
        // ignored.
        std::uint8_t tinted[4] = {static_cast<std::uint8_t>(from[0] * tint.r),
                                  static_cast<std::uint8_t>(from[1] * tint.g),
                                  static_cast<std::uint8_t>(from[2] * tint.b), from[3]};
        std::uint8_t* to = canvas_.pixel(cx, cy);
        Over(to, tinted);
        // Over leaves the target's alpha alone, so it is set here to keep the saved picture
        // opaque.
        to[3] = 255;
      }
    }
  }
  const PixelImage& canvas() const { return canvas_; }

 private:
  const SpriteAtlas& atlas_;
  const FakeTextureStore& store_;
  // Must stay declared before canvas_, whose size is computed from it.
  float scale_;
  PixelImage canvas_;
};

// A player at the scale the match draws characters (half their drawn size), feet at (x, ground).
void DrawPlayer(CanvasPainter& painter, float x, float ground, Color shirt, const std::string& head) {
  // Parts are painted back to front, so the order of these calls decides what covers what; the
  // head comes last and lies over the body.
  painter.Draw("BootLeft", x - 30, ground, 0.5f);
  painter.Draw("BootRight", x + 2, ground, 0.5f);
  painter.Draw("LegLeft", x - 24, ground + 10, 0.5f);
  painter.Draw("LegRight", x + 4, ground + 10, 0.5f);
  painter.Draw("Shorts", x - 32, ground + 46, 0.5f);
  // Same place as the shorts, so the tinted pattern lies exactly on them.
  painter.Draw("ShortsPattern", x - 32, ground + 46, 0.5f, shirt);
  painter.Draw("BodySleeveLeft", x - 50, ground + 96, 0.5f, shirt);
  painter.Draw("BodySleeveRight", x + 20, ground + 96, 0.5f, shirt);
  painter.Draw("BodyMid", x - 31, ground + 72, 0.5f, shirt);
  painter.Draw(head, x - 64, ground + 124, 0.5f);
}

// The stadium as the match lays it out: sky over the whole canvas, the stand, the boards and the
// pitch as three tiles each, goals at both ends.
PixelImage Stadium(const SpriteAtlas& atlas, const FakeTextureStore& store) {
  CanvasPainter painter(atlas, store);
  painter.Draw("sky", 0, 0);
  painter.Draw("cloud", 200, 900);
  painter.Draw("cloud", 1300, 960, 0.8f);
  painter.Draw("cloud", 1850, 830, 0.6f);
  painter.Draw("stadium_light", 260, 700);
  painter.Draw("stadium_light", 1720, 700);
  // Three tiles of 740 span the canvas width of 2220.
  for (int tile = 0; tile < 3; ++tile) {
    painter.Draw("stand_crowd", tile * 740.0f, 480);
    painter.Draw("boards", tile * 740.0f, 400);
    painter.Draw("pitch", tile * 740.0f, 0);
  }
  float ground = 250;
  // Each net is drawn before its goal, so the frame covers it.
  painter.Draw("goal_net", 36, ground + 6);
  painter.Draw("goal_left", 0, ground - 6);
  painter.Draw("goal_net", 2008, ground + 6);
  painter.Draw("goal_right", 2000, ground - 6);
  painter.Draw("avatar_shadow", 650, ground - 10, 0.5f);
  painter.Draw("avatar_shadow", 1460, ground - 10, 0.5f);
  painter.Draw("ball_shadow", 1075, ground - 8, 0.5f);
  DrawPlayer(painter, 705, ground, *Color::FromHex("#1E63D6"), "tolvar_idle");
  DrawPlayer(painter, 1515, ground, *Color::FromHex("#D63A2F"), "nordel_nervous");
  painter.Draw("ball", 1078, ground + 140, 0.5f);
  painter.Draw("hit_star", 1150, ground + 190, 0.5f);
  painter.Draw("move_pad", 60, 40);
  painter.Draw("jump", 1800, 40);
  painter.Draw("kick_high", 1600, 40);
  painter.Draw("kick_ground", 1400, 40);
  painter.Draw("freeze", 1200, 40);
  // Stretches the panel to 400 wide, behind the coin and the gem drawn next.
  painter.Draw("panel", 910, 900, 1, Color::White(), 400);
  painter.Draw("coin", 930, 920);
  painter.Draw("gem", 1190, 920);
  // Copies the canvas out, as the painter ends with this function.
  return painter.canvas();
}

TEST(ArtSheet, WritesThePagesAndTheSheetAndReportsLoadTimes) {
  fs::path out = fs::path(ZELVARO_BINARY_DIR) / "art-sheet";
  fs::create_directories(out);
  for (float scale : {1.0f, 2.0f}) {
    // A new store and atlas for each scale keep the byte count to that scale's pages.
    FakeTextureStore store;
    SpriteAtlas atlas;
    auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(atlas.Load(testing::ArtDirectory(), scale, store).ok());
    // Read straight after Load, so saving pictures isn't part of the reported time.
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::size_t bytes = 0;
    for (TextureId page : atlas.pages()) bytes += store.image(page).rgba.size();
    std::cout << "[ArtSheet] scale " << scale << ": " << atlas.names().size() << " sprites, "
              << atlas.pages().size() << " pages, " << bytes / (1024 * 1024) << " MiB, " << ms
              << " ms\n";
    // Scale 2 is only loaded and measured; the pictures are written once, at scale 1.
    if (scale != 1.0f) continue;
    for (std::size_t i = 0; i < atlas.pages().size(); ++i) {
      EXPECT_TRUE(SavePng(store.image(atlas.pages()[i]), out / ("page_" + std::to_string(i) + ".png")));
    }
    EXPECT_TRUE(SavePng(ArtSheet(atlas, store, 200), out / "sheet.png"));
    EXPECT_TRUE(SavePng(Stadium(atlas, store), out / "stadium.png"));
  }
}

}  // namespace
}  // namespace zelvaro
