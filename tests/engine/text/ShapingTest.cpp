/*
 * Checks that Arabic letters join, that runs of mixed direction are placed in visual order, and
 * that each script is drawn with a face that has it. The first test calls HarfBuzz directly to
 * show that the font itself supplies joined forms; the rest go through the engine's own layout and
 * rendering. Glyphs, widths and pixels depend on the font, so they are compared with one another
 * and not with stored values.
 */
#include <hb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "TextFixture.h"
#include "engine/text/FontLocator.h"

namespace zelvaro {
namespace {

// Glyph ids HarfBuzz gives each character of a right-to-left Arabic-script text, by cluster.
std::vector<hb_codepoint_t> GlyphsByCharacter(const std::string& file, const char* utf8,
                                              unsigned characters) {
  // HarfBuzz objects are reference counted: the face keeps its own reference to the blob and the
  // font one to the face, so each pointer here releases only its own.
  std::unique_ptr<hb_blob_t, decltype(&hb_blob_destroy)> blob(
      hb_blob_create_from_file(file.c_str()), hb_blob_destroy);
  std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)> face(hb_face_create(blob.get(), 0),
                                                              hb_face_destroy);
  std::unique_ptr<hb_font_t, decltype(&hb_font_destroy)> font(hb_font_create(face.get()),
                                                              hb_font_destroy);
  std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(),
                                                                    hb_buffer_destroy);
  // A length of -1 means the text is zero-terminated, and the second -1 takes all of it.
  hb_buffer_add_utf8(buffer.get(), utf8, -1, 0, -1);
  hb_buffer_set_direction(buffer.get(), HB_DIRECTION_RTL);
  // The script selects HarfBuzz's Arabic shaping, which picks the joined forms. The buffer does
  // not work out direction or script by itself.
  hb_buffer_set_script(buffer.get(), HB_SCRIPT_ARABIC);
  hb_shape(font.get(), buffer.get(), nullptr, 0);
  unsigned count = 0;
  hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
  // Clusters are byte offsets; every letter here is two bytes.
  std::vector<hb_codepoint_t> glyphs(characters, 0);
  // Right-to-left output comes with the last letter first, so the cluster is used to restore
  // reading order: byte offset 4 is letter 2. After shaping, codepoint holds a glyph id, no longer
  // a Unicode value.
  for (unsigned i = 0; i < count; ++i) glyphs[infos[i].cluster / 2] = infos[i].codepoint;
  return glyphs;
}

using JoiningTest = TextTest;

TEST_F(JoiningTest, LettersInAWordTakeTheirJoinedForms) {
  Result<std::string> file = FontLocator().Locate("Noto Sans Arabic", FontWeight::Regular);
  ASSERT_TRUE(file.ok()) << file.error().message;
  // beh, noon, teh: initial, medial and final forms in the word.
  std::vector<hb_codepoint_t> joined = GlyphsByCharacter(file.value(), "بنت", 3);
  // Shaped alone, a letter has no neighbour to join and takes its isolated form.
  std::vector<hb_codepoint_t> isolated = {GlyphsByCharacter(file.value(), "ب", 1)[0],
                                          GlyphsByCharacter(file.value(), "ن", 1)[0],
                                          GlyphsByCharacter(file.value(), "ت", 1)[0]};
  for (int i = 0; i < 3; ++i) EXPECT_NE(joined[i], isolated[i]) << "letter " << i;
}

TEST_F(JoiningTest, OurShapingDrawsAJoinedWordNarrowerThanItsIsolatedLetters) {
  TextStyle style = Style(48);
  int joined = LayOut("بنت", style).blockWidth;
  int isolated =
      LayOut("ب", style).blockWidth + LayOut("ن", style).blockWidth + LayOut("ت", style).blockWidth;
  // Without joining the word is exactly its letters side by side; joined forms are much
  // narrower (the isolated beh alone has a wide bowl).
  EXPECT_LT(joined, isolated * 3 / 4) << joined << " vs " << isolated;
}

using RunPlacementTest = TextTest;

TEST_F(RunPlacementTest, RunsOfAPersianCaptionSitLeftToRightInVisualOrder) {
  TextLayout layout = LayOut("امتیاز 120 از 300", Style());
  ASSERT_EQ(layout.lines.size(), 1u);
  const std::vector<PlacedRun>& runs = layout.lines[0].runs;
  ASSERT_EQ(runs.size(), 4u);
  const char* expected[] = {"300", " از ", "120", "امتیاز "};
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].text, expected[i]);
    EXPECT_GT(runs[i].width, 0);
    if (i > 0) {
      // Runs touch without gap or overlap: one at x 0 with width 30 puts the next at 30.
      EXPECT_EQ(runs[i].x, runs[i - 1].x + runs[i - 1].width);
    }
  }
  // ASCII digits go to the Latin face even in a Persian line.
  EXPECT_EQ(runs[0].script, TextScript::Latin);
  EXPECT_EQ(runs[1].script, TextScript::Arabic);
  EXPECT_EQ(layout.lines[0].width, runs[3].x + runs[3].width - runs[0].x);
}

// Sum of alpha differences between the picture's columns from `left` and two glyph pictures put
// side by side.
long Difference(const PixelImage& picture, int left, const PixelImage& first,
                const PixelImage& second) {
  long total = 0;
  // Pictures may differ in height, so only the rows that all three have are compared.
  int height = std::min({picture.height, first.height, second.height});
  for (int x = 0; x < first.width + second.width; ++x) {
    const PixelImage& glyph = x < first.width ? first : second;
    int glyph_x = x < first.width ? x : x - first.width;
    for (int y = 0; y < height; ++y) {
      // Columns beyond the picture's right edge count as transparent, so they add to the
      // difference and are not read out of bounds.
      int seen = left + x < picture.width ? picture.pixel(left + x, y)[3] : 0;
      total += std::abs(seen - glyph.pixel(glyph_x, y)[3]);
    }
  }
  return total;
}

TEST_F(RunPlacementTest, DigitsInsideARightToLeftLineKeepTheirOrderOnThePixels) {
  TextStyle style = Style(64);
  TextLayout layout = LayOut("امتیاز 17", style);
  ASSERT_EQ(layout.lines.size(), 1u);
  ASSERT_EQ(layout.lines[0].runs.size(), 2u);
  // The line reads right to left, so the number at its end is the leftmost run.
  const PlacedRun& number = layout.lines[0].runs[0];
  ASSERT_EQ(number.text, "17");
  PixelImage line = Picture("امتیاز 17", style);
  PixelImage one = Picture("1", style);
  PixelImage seven = Picture("7", style);
  long in_order = Difference(line, number.x, one, seven);
  long reversed = Difference(line, number.x, seven, one);
  // Even the right order leaves some difference from rounding and antialiasing, so the test
  // compares the two orders: if the right one scores 100, the reversed one must exceed 300.
  EXPECT_LT(in_order * 3, reversed) << in_order << " vs " << reversed;
}

TEST_F(RunPlacementTest, PersianDigitsAreDrawnWithTheirOwnGlyphs) {
  TextStyle style = Style(48);
  TextLayout layout = LayOut("۱۲۳", style);
  ASSERT_EQ(layout.lines[0].runs.size(), 1u);
  EXPECT_EQ(layout.lines[0].runs[0].script, TextScript::Arabic);
  const PixelImage& one = Picture("۱", style);
  const PixelImage& two = Picture("۲", style);
  EXPECT_GT(InkedPixels(one), 20);
  // A missing glyph would be the same empty box for both.
  EXPECT_NE(one.rgba, two.rgba);
  // The digits must add ink next to a Persian word too, not only when drawn alone.
  EXPECT_GT(InkedPixels(Picture("۱۲۳ سکه", style)), InkedPixels(Picture("سکه", style)));
}

TEST_F(RunPlacementTest, LatinWordsUseTheLatinFace) {
  TextLayout layout = LayOut("Level 7 سطح", Style());
  ASSERT_EQ(layout.lines[0].runs.size(), 2u);
  // The line starts with Latin, so it runs left to right and the space before the Persian word
  // stays in the Latin run.
  EXPECT_EQ(layout.lines[0].runs[0].text, "Level 7 ");
  EXPECT_EQ(layout.lines[0].runs[0].script, TextScript::Latin);
  EXPECT_EQ(layout.lines[0].runs[1].script, TextScript::Arabic);
  // The Arabic face has no Latin letters: drawn with it, every letter would be the same box.
  EXPECT_NE(Picture("Le", Style()).rgba, Picture("eL", Style()).rgba);
}

}  // namespace
}  // namespace zelvaro
