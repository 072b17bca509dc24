/*
 * Runs the shipped SVG art through the same steps in turn: read, replace palette tokens,
 * rasterise, look for visible pixels. Small inline documents then pin down the rasteriser's size,
 * scale, alpha and error results.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ArtPaths.h"
#include "engine/art/Palette.h"
#include "engine/art/PaletteTokens.h"
#include "engine/art/SvgRasterizer.h"

namespace zelvaro {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  // A file that can't be opened reads as an empty string, which RasterizeSvg then reports as an
  // error.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Head parts use the tokens "skin" and "hair", which each head sets; any tone will do here.
Palette PartsPalette() {
  Palette palette = Palette::Defaults();
  // The dereferences need skin_2 and hair_1 to be among the default roles.
  palette.Set("skin", *palette.Find("skin_2"));
  palette.Set("hair", *palette.Find("hair_1"));
  return palette;
}

TEST(ArtFiles, EverySvgRasterisesWithKnownColoursAndIsNotEmpty) {
  Palette palette = PartsPalette();
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(testing::ArtDirectory())) {
    if (entry.path().extension() != ".svg") continue;
    ++files;
    SCOPED_TRACE(entry.path().string());
    TokenSubstitution substituted = SubstitutePaletteTokens(ReadAll(entry.path()), palette);
    // The message is evaluated only on failure, so front() isn't called on an empty list.
    EXPECT_TRUE(substituted.unknown.empty()) << substituted.unknown.front();
    Result<RasterizedSvg> picture = RasterizeSvg(substituted.text, 1);
    ASSERT_TRUE(picture.ok()) << picture.error().message;
    EXPECT_TRUE(HasVisiblePixels(picture.value().image));
    // Searched after substitution, so a black that comes from a palette role is caught too.
    EXPECT_EQ(substituted.text.find("#000000"), std::string::npos) << "outlines are never black";
  }
  // Without this, an empty art folder would pass, since the loop would check nothing.
  EXPECT_GT(files, 80);
}

TEST(SvgRasterizer, GivesTheDocumentSizeAndStraightAlphaAtAScale) {
  const char* svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">"
      "<rect x=\"0\" y=\"0\" width=\"20\" height=\"20\" fill=\"#FF8000\" fill-opacity=\"0.5\"/>"
      "<rect x=\"20\" y=\"0\" width=\"20\" height=\"20\" fill=\"#2040C0\"/></svg>";
  // At 2.5 the 40 by 20 document gives a 100 by 50 image, while size stays in document units.
  Result<RasterizedSvg> picture = RasterizeSvg(svg, 2.5f);
  ASSERT_TRUE(picture.ok()) << picture.error().message;
  EXPECT_EQ(picture.value().size.x, 40);
  EXPECT_EQ(picture.value().size.y, 20);
  const PixelImage& image = picture.value().image;
  ASSERT_EQ(image.width, 100);
  ASSERT_EQ(image.height, 50);
  // Column 10 is document x 4, inside the half-transparent rectangle. Straight alpha keeps red at
  // 255; premultiplied it would be about 128.
  const std::uint8_t* half = image.pixel(10, 25);
  EXPECT_NEAR(half[0], 255, 2);
  EXPECT_NEAR(half[1], 128, 2);
  EXPECT_NEAR(half[2], 0, 2);
  EXPECT_NEAR(half[3], 128, 1);
  // Column 90 is document x 36, in the opaque rectangle, so colours must match exactly.
  const std::uint8_t* solid = image.pixel(90, 25);
  EXPECT_EQ(solid[0], 0x20);
  EXPECT_EQ(solid[1], 0x40);
  EXPECT_EQ(solid[2], 0xC0);
  EXPECT_EQ(solid[3], 255);
}

TEST(SvgRasterizer, BrokenDocumentsAreErrors) {
  for (const char* text :
       {"", "not svg at all", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"0\" height=\"10\"></svg>"}) {
    EXPECT_FALSE(RasterizeSvg(text, 1).ok()) << text;
  }
}

}  // namespace
}  // namespace zelvaro
