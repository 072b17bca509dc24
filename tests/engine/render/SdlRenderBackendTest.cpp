/*
 * Draws small lists through an offscreen SDL backend and checks single pixels of the picture read
 * back. The fixture makes a fresh 64 x 32 backend for each test. A test builds a DrawList on a
 * grey background, Render plays it as one frame, and At looks up pixels in the lists' y-up space.
 * Colours are compared exactly, so the points checked lie just inside and just outside an edge or
 * well within an area.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/SdlRenderBackend.h"

namespace zelvaro {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 32;

struct Rgba {
  int r, g, b, a;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

std::ostream& operator<<(std::ostream& out, const Rgba& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// x from the left, y from the BOTTOM (the draw lists' space).
Rgba At(const PixelImage& image, int x, int y) {
  // Image rows run from the top, so y is flipped: in a picture 32 high, y 4 reads row 27.
  const std::uint8_t* p = image.pixel(x, image.height - 1 - y);
  return {p[0], p[1], p[2], p[3]};
}

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kGrey{40, 40, 40, 255};

class SdlRenderBackendTest : public testing::Test {
 protected:
  void SetUp() override {
    auto made = SdlRenderBackend::Offscreen(kWidth, kHeight);
    // A fatal failure in SetUp keeps the test body from running, so no test sees a null backend.
    ASSERT_TRUE(made.ok()) << made.error().message;
    backend = std::move(made.value());
  }

  PixelImage Render(const DrawList& list) {
    backend->BeginFrame(Screen{kWidth, kHeight, 1});
    backend->Submit(list);
    // Read before Present, because SDL treats the back buffer as invalid once it has been
    // presented.
    Result<PixelImage> pixels = backend->ReadPixels();
    backend->Present();
    // ASSERT_ macros need a void function, so a failed read is recorded here and an empty image
    // returned.
    EXPECT_TRUE(pixels.ok()) << pixels.error().message;
    return pixels.ok() ? pixels.value() : PixelImage{};
  }

  DrawList Background() {
    DrawList list;
    list.Clear({0, 0, kWidth, kHeight}, Color{40 / 255.0f, 40 / 255.0f, 40 / 255.0f, 1});
    return list;
  }

  std::unique_ptr<SdlRenderBackend> backend;
};

TEST_F(SdlRenderBackendTest, a_quad_lands_on_its_pixels_with_y_up) {
  DrawList list = Background();
  list.AddRect(kNoTexture, {8, 4, 16, 8}, {0, 0, 1, 1}, Color{1, 0, 0, 1});  // x 8-24, y 4-12
  const PixelImage image = Render(list);
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);
  EXPECT_EQ(At(image, 8, 4), kRed);
  // Far edges are exclusive: 8 + 16 = 24 and 4 + 8 = 12, so (23, 11) is the last pixel covered.
  EXPECT_EQ(At(image, 23, 11), kRed);
  EXPECT_EQ(At(image, 16, 12), kGrey);
  EXPECT_EQ(At(image, 24, 8), kGrey);
  // Drawn with y down, the quad would cover y 20 to 27 here, and this point at y 24 would be red.
  EXPECT_EQ(At(image, 16, kHeight - 8), kGrey) << "drawn with y down";
  // One for the background clear and one for the quad.
  EXPECT_EQ(backend->drawCallsLastFrame(), 2u);
}

TEST_F(SdlRenderBackendTest, a_clip_limits_drawing_and_a_clear_fills_only_its_rectangle) {
  DrawList list = Background();
  list.PushClip({0, 0, 32, 16});  // the lower-left quarter
  list.AddRect(kNoTexture, {0, 0, kWidth, kHeight}, {0, 0, 1, 1}, Color{1, 0, 0, 1});
  list.PopClip();
  // Lies wholly outside the clip popped above. It covers x 48 to 55 and y 24 to 27, the corners
  // checked below.
  list.Clear({48, 24, 8, 4}, Color{0, 0, 1, 1});
  const PixelImage image = Render(list);
  EXPECT_EQ(At(image, 0, 0), kRed);
  EXPECT_EQ(At(image, 31, 15), kRed);
  EXPECT_EQ(At(image, 32, 0), kGrey);
  EXPECT_EQ(At(image, 0, 16), kGrey);
  EXPECT_EQ(At(image, 48, 24), kBlue);
  EXPECT_EQ(At(image, 55, 27), kBlue);
  EXPECT_EQ(At(image, 47, 24), kGrey);
  EXPECT_EQ(At(image, 48, 28), kGrey);
}

TEST_F(SdlRenderBackendTest, a_texture_keeps_its_top_row_on_top_and_blends_its_alpha) {
  // Rows from the top: red over blue on the left half; the right half transparent. (SDL's
  // software renderer samples textures of a few texels coarsely, so the picture is 64 x 64.)
  PixelImage picture(64, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 32; ++x) {
      std::uint8_t* p = picture.pixel(x, y);
      p[0] = y < 32 ? 255 : 0;
      p[2] = y < 32 ? 0 : 255;
      p[3] = 255;
    }
  }
  const TextureId texture = backend->CreateTexture(picture);
  ASSERT_NE(texture, kNoTexture);
  EXPECT_EQ(backend->SizeOf(texture).width, 64);
  DrawList list = Background();
  list.AddRect(texture, {0, 0, 32, 32}, {0, 0, 1, 1}, Color::White());
  const PixelImage image = Render(list);
  // The 64 texels shrink onto 32 pixels, so x 8 samples the opaque left half and x 24 the
  // transparent right half.
  EXPECT_EQ(At(image, 8, 24), kRed);
  EXPECT_EQ(At(image, 8, 8), kBlue);
  EXPECT_EQ(At(image, 24, 24), kGrey) << "transparent pixels must show what lies beneath";
  backend->DestroyTexture(texture);
  EXPECT_EQ(backend->SizeOf(texture).width, 0);
}

}  // namespace
}  // namespace zelvaro
