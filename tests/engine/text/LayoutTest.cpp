/*
 * Runs whole texts through layout with real fonts and checks wrapping, alignment, spacing, best
 * fit, missing fonts and weight. Tests lay out a text in a style and box, and some also render it
 * into the fixture's store to see that the picture agrees with the layout. Glyph widths depend on
 * the fonts, so most checks are bounds or relations between two layouts rather than fixed sizes.
 */
#include <gtest/gtest.h>

#include <string>

#include "TextFixture.h"
#include "common/base/Log.h"

namespace zelvaro {
namespace {

constexpr const char* kLongPersianLine =
    "بازیکنان در هر مسابقه با جمع کردن امتیاز سکه و جایزه می‌گیرند و به لیگ بالاتر "
    "می‌روند";

using LayoutTest = TextTest;

TEST_F(LayoutTest, ALongPersianLineWrapsIntoSeveralLinesWithinTheBox) {
  TextStyle style = Style(32);
  // A height of 0 sets no limit on the number of lines; only the width forces breaks.
  Vector2 box{300, 0};
  TextLayout layout = LayOut(kLongPersianLine, style, box);
  ASSERT_GE(layout.lines.size(), 3u);
  std::size_t words = 0;
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const LaidOutLine& line = layout.lines[i];
    EXPECT_LE(line.width, 300) << "line " << i;
    EXPECT_EQ(line.top, static_cast<int>(i) * layout.linePitch);
    for (const PlacedRun& run : line.runs) EXPECT_EQ(run.direction, TextDirection::RightToLeft);
    for (const PlacedRun& run : line.runs) {
      // Despite its name this counts the spaces left in the runs. Counting bytes works because a
      // space byte never occurs inside a longer UTF-8 sequence.
      for (char c : run.text) words += c == ' ';
    }
  }
  // Every space but those the lines broke at is still there: no word was lost.
  std::size_t spaces = 0;
  for (char c : std::string(kLongPersianLine)) spaces += c == ' ';
  // Each break uses up one space, so three lines, with two breaks, would hold two spaces fewer
  // than the source.
  EXPECT_EQ(words + layout.lines.size() - 1, spaces);
  RenderedText rendered = renderer_.Render(store_, kLongPersianLine, style, box);
  EXPECT_EQ(rendered.lineCount, static_cast<int>(layout.lines.size()));
  EXPECT_LE(rendered.width, 300);
  EXPECT_EQ(rendered.height, layout.height);
}

TEST_F(LayoutTest, NewlinesBreakAndWrapOffKeepsEachParagraphOnOneLine) {
  TextStyle style = Style(32);
  style.wrap = false;
  TextLayout layout = LayOut(std::string(kLongPersianLine) + "\nسطح 7", style, {300, 0});
  ASSERT_EQ(layout.lines.size(), 2u);
  // The first paragraph has to overflow the box, or the test would not show that wrapping is off.
  EXPECT_GT(layout.lines[0].width, 300);
}

TEST_F(LayoutTest, AWordWiderThanTheBoxBreaksBetweenLetters) {
  TextLayout layout = LayOut("Supercalifragilistic", Style(40), {120, 0});
  ASSERT_GE(layout.lines.size(), 2u);
  for (const LaidOutLine& line : layout.lines) EXPECT_LE(line.width, 120);
}

TEST_F(LayoutTest, LinesAlignInTheBlockByTheStyle) {
  struct Case {
    TextAnchor anchor;
    float shortLineShare;  // where the short line's left edge sits in the spare room
  };
  const Case cases[] = {
      {TextAnchor::UpperLeft, 0}, {TextAnchor::MiddleCenter, 0.5f}, {TextAnchor::LowerRight, 1}};
  for (const Case& c : cases) {
    TextStyle style = Style();
    style.alignment = c.anchor;
    TextLayout layout = LayOut("سطح\nامتیاز بازیکن برنده", style);
    ASSERT_EQ(layout.lines.size(), 2u);
    const LaidOutLine& short_line = layout.lines[0];
    int room = layout.blockWidth - short_line.width;
    // Keeps the three cases apart: with more than 20 pixels to spare, left, centre and right
    // differ by over 10, far beyond the tolerance below.
    ASSERT_GT(room, 20);
    // With 100 pixels to spare the short line starts 0, 50 or 100 from the block's left edge. The
    // tolerance of 1 covers halving an odd number.
    EXPECT_NEAR(short_line.x - layout.blockLeft, room * c.shortLineShare, 1);
    // The longer line sets the block's width, so it starts at the left edge under every alignment.
    EXPECT_EQ(layout.lines[1].x, layout.blockLeft);
    EXPECT_EQ(layout.blockWidth, layout.lines[1].width);
  }
}

TEST_F(LayoutTest, LineSpacingScalesTheDistanceBetweenLines) {
  TextStyle style = Style();
  TextLayout single = LayOut("یک\nدو", style);
  style.lineSpacing = 2;
  TextLayout doubled = LayOut("یک\nدو", style);
  EXPECT_NEAR(doubled.linePitch, 2 * single.linePitch, 1);
  // Two lines have one gap between them, so the block grows by exactly the change in pitch.
  EXPECT_EQ(doubled.blockHeight - single.blockHeight, doubled.linePitch - single.linePitch);
}

TEST_F(LayoutTest, BestFitShrinksToTheLargestSizeThatFits) {
  TextStyle style = Style(72);
  style.bestFit = true;
  style.bestFitMinSize = 10;
  style.wrap = false;
  Vector2 box{200, 60};
  TextLayout fitted = LayOut("امتیاز 120 از 300", style, box);
  EXPECT_LT(fitted.usedSize, 72);
  EXPECT_GE(fitted.usedSize, 10);
  EXPECT_LE(fitted.width, 200);
  EXPECT_LE(fitted.height, 60);
  // The same text one size larger, with fitting off, must overflow in at least one direction. This
  // shows that the chosen size is the largest that fits, in whole steps.
  TextStyle one_larger = style;
  one_larger.bestFit = false;
  one_larger.size = fitted.usedSize + 1;
  TextLayout larger = LayOut("امتیاز 120 از 300", one_larger, box);
  EXPECT_TRUE(larger.width > 200 || larger.height > 60);
  // Rendering has to settle on the same size as layout.
  EXPECT_FLOAT_EQ(renderer_.Render(store_, "امتیاز 120 از 300", style, box).usedSize,
                  fitted.usedSize);
}

TEST_F(LayoutTest, BestFitKeepsTheSizeThatFitsAndStopsAtTheMinimum) {
  TextStyle style = Style(30);
  style.bestFit = true;
  style.bestFitMinSize = 12;
  // Best fit only shrinks: ample room does not raise the size above the style's 30.
  EXPECT_FLOAT_EQ(LayOut("سطح", style, {1000, 1000}).usedSize, 30);
  // Nothing fits in 8 x 8, so the minimum size is used even though the text overflows.
  EXPECT_FLOAT_EQ(LayOut("امتیاز 120 از 300", style, {8, 8}).usedSize, 12);
}

TEST_F(LayoutTest, BestFitShrinksAWrappedWordRatherThanBreakingIt) {
  TextStyle style = Style(60);
  style.bestFit = true;
  TextLayout layout = LayOut("Championship", style, {200, 200});
  // A larger size could also fit the box if the word were cut in two, so a single line shows that
  // such a split does not count as fitting.
  EXPECT_EQ(layout.lines.size(), 1u);
  EXPECT_LE(layout.width, 200);
}

TEST_F(LayoutTest, AMissingFontIsAnErrorLoggedOnceAndRendersNothing) {
  std::vector<std::string> logged;
  int sink = Logger::AddSink([&](const LogRecord& record) { logged.push_back(record.text); });
  TextStyle by_path = Style();
  by_path.font = "/nonexistent/fonts/Nothing.ttf";
  TextStyle by_family = Style();
  by_family.font = "Zelvaro Missing Family";
  Result<TextLayout> layout = renderer_.Layout("سلام", by_path, {});
  ASSERT_FALSE(layout.ok());
  EXPECT_NE(layout.error().message.find("/nonexistent/fonts/Nothing.ttf"), std::string::npos);
  Result<TextLayout> family = renderer_.Layout("سلام", by_family, {});
  ASSERT_FALSE(family.ok());
  EXPECT_NE(family.error().message.find("Zelvaro Missing Family"), std::string::npos);
  // With the Layout call above, the path is asked for four times and the family once. A record for
  // each attempt would make five, not two.
  for (int frame = 0; frame < 3; ++frame) {
    RenderedText rendered = renderer_.Render(store_, "سلام", by_path, {200, 50});
    // Layout returns an error, whereas Render reports the same failure as no texture and zero
    // sizes.
    EXPECT_EQ(rendered.texture, kNoTexture);
    EXPECT_EQ(rendered.width, 0);
    EXPECT_EQ(rendered.lineCount, 0);
  }
  Logger::RemoveSink(sink);
  ASSERT_EQ(logged.size(), 2u);  // one line per missing font, however often it is asked for
  EXPECT_TRUE(logged[0].starts_with("[Text] "));
  EXPECT_EQ(store_.aliveCount(), 0u);
  EXPECT_EQ(renderer_.rasterisationCount(), 0u);
}

TEST_F(LayoutTest, AFontFileGivenByPathIsUsed) {
  TextStyle style = Style();
  // The style's weight is left alone, so any difference in the pictures comes from the file named
  // here.
  style.font = "/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf";
  TextStyle regular = Style();
  EXPECT_NE(Picture("سلام", style).rgba, Picture("سلام", regular).rgba);
}

TEST_F(LayoutTest, BoldIsHeavierThanRegular) {
  TextStyle bold = Style(48);
  bold.weight = FontWeight::Bold;
  EXPECT_GT(InkedPixels(Picture("سلام Ali", bold)), InkedPixels(Picture("سلام Ali", Style(48))));
}

}  // namespace
}  // namespace zelvaro
