#include "engine/text/TextEffects.h"

#include <gtest/gtest.h>

#include "TextFixture.h"

namespace zelvaro {
namespace {

TEST(TextEffects, AThickOutlineIsARoundPen) {
  AlphaMask dot(21, 21);
  dot.at(10, 10) = 255;
  AlphaMask grown = DilateMask(dot, 4);
  // Pixels whose centre is within the radius less half a pixel are covered, those beyond it
  // plus half a pixel are not, and the rim between is antialiased.
  EXPECT_EQ(grown.at(13, 10), 255);
  EXPECT_EQ(grown.at(10, 7), 255);
  EXPECT_EQ(grown.at(14, 10), 128);
  EXPECT_EQ(grown.at(15, 10), 0);
  EXPECT_EQ(grown.at(12, 12), 255);
  EXPECT_GT(grown.at(13, 13), 0);
  EXPECT_LT(grown.at(13, 13), 128);
  EXPECT_EQ(grown.at(14, 14), 0);  // a corner a square pen would fill
}

TEST(TextEffects, PaddingMakesRoomForOutlineAndShadow) {
  TextStyle style;
  style.outlineWidth = 3.5f;
  style.shadowOffset = {5, -2};  // right and down on screen
  EffectPadding padding = PaddingFor(style);
  EXPECT_EQ(padding.left, 4);
  EXPECT_EQ(padding.right, 9);
  EXPECT_EQ(padding.top, 4);
  EXPECT_EQ(padding.bottom, 6);
  style.shadowColor.a = 0;  // an invisible shadow takes no room
  EXPECT_EQ(PaddingFor(style).right, 4);
}

TEST(TextEffects, ShadowOutlineAndGlyphAreLayeredInThatOrder) {
  AlphaMask glyph(12, 12);
  glyph.at(4, 6) = 255;
  TextStyle style;
  style.color = {1, 0, 0, 1};
  style.outlineWidth = 2;
  style.outlineColor = {0, 0, 1, 1};
  style.shadowOffset = {3, 3};  // up and right
  style.shadowColor = {0, 1, 0, 1};
  PixelImage picture = ComposeText(glyph, style);
  auto rgba = [&](int x, int y) {
    const std::uint8_t* p = picture.pixel(x, y);
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(rgba(4, 6), (std::vector<int>{255, 0, 0, 255}));  // the glyph on top
  EXPECT_EQ(rgba(5, 6), (std::vector<int>{0, 0, 255, 255}));  // its outline
  EXPECT_EQ(rgba(7, 3), (std::vector<int>{0, 255, 0, 255}));  // the shadow, three up and right
  EXPECT_EQ(rgba(0, 0)[3], 0);
}

using StyledPictureTest = TextTest;

TEST_F(StyledPictureTest, GlyphPixelsCarryTheTextColourWithStraightAlpha) {
  TextStyle style = Style(40);
  style.color = {1, 0.5f, 0, 0.5f};
  const PixelImage& picture = Picture("سلام 12", style);
  int partial = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* p = picture.pixel(x, y);
      if (p[3] == 0) continue;
      ASSERT_EQ(p[0], 255);
      ASSERT_EQ(p[1], 128);
      ASSERT_EQ(p[2], 0);
      ASSERT_LE(p[3], 128);
      partial += p[3] < 128;
    }
  }
  EXPECT_GT(partial, 0);  // antialiased edges keep their coverage in alpha
}

TEST_F(StyledPictureTest, OutlineAndShadowGrowThePictureAndShowTheirColours) {
  TextStyle plain = Style(40);
  TextStyle styled = plain;
  styled.outlineWidth = 4;
  styled.outlineColor = Color::Black();
  styled.shadowOffset = {3, -3};
  RenderedText small = renderer_.Render(store_, "امتیاز 120", plain, {});
  RenderedText big = renderer_.Render(store_, "امتیاز 120", styled, {});
  EXPECT_EQ(big.width, small.width + 8 + 3);
  EXPECT_EQ(big.height, small.height + 8 + 3);
  const PixelImage& picture = store_.image(big.texture);
  int white = 0;
  int black = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* p = picture.pixel(x, y);
      if (p[3] != 255) continue;
      white += p[0] == 255 && p[1] == 255 && p[2] == 255;
      black += p[0] == 0 && p[1] == 0 && p[2] == 0;
    }
  }
  EXPECT_GT(white, 100);
  EXPECT_GT(black, white);  // a 4-pixel outline around thin strokes covers more than they do
}

}  // namespace
}  // namespace zelvaro
