/*
 * Checks how a line is split into runs of one direction. Runs are listed left to right as they
 * appear on screen, while the text inside each stays in reading order. The other tests cover how
 * the base direction is found and what happens to bytes that are not valid UTF-8.
 */
#include "engine/text/BidiRuns.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelvaro {
namespace {

constexpr auto L = TextDirection::LeftToRight;
constexpr auto R = TextDirection::RightToLeft;

struct RunCase {
  const char* name;
  const char* line;
  BaseDirection base;
  std::vector<DirectionalRun> visual;  // left to right
};

TEST(BidiRuns, SplitsLinesIntoRunsInVisualOrder) {
  // In the first caption the base is right to left, so the word read first comes last in the list.
  // A space between opposite directions follows the base: in the \"Level 7\" line it joins the
  // Latin run by default and the Persian run when right to left is forced.
  const RunCase cases[] = {
      {"numbers in a Persian caption keep their order",
       "امتیاز 120 از 300",
       BaseDirection::Auto,
       {{"300", L}, {" از ", R}, {"120", L}, {"امتیاز ", R}}},
      {"a Latin-first line stays left to right",
       "Level 7 سطح",
       BaseDirection::Auto,
       {{"Level 7 ", L}, {"سطح", R}}},
      {"the same line forced right to left",
       "Level 7 سطح",
       BaseDirection::RightToLeft,
       {{" سطح", R}, {"Level 7", L}}},
      {"Latin only is one run", "Player One 2:1", BaseDirection::Auto, {{"Player One 2:1", L}}},
      {"a Latin word inside Persian",
       "بازیکن Ali برنده شد",
       BaseDirection::Auto,
       {{" برنده شد", R}, {"Ali", L}, {"بازیکن ", R}}},
      {"Persian digits stay in order", "سکه ۱۲۵", BaseDirection::Auto, {{"۱۲۵", L}, {"سکه ", R}}},
      {"trailing spaces stay at the line's end",
       "سلام  ",
       BaseDirection::LeftToRight,
       {{"سلام", R}, {"  ", L}}},
      {"digits only take left to right", "120", BaseDirection::Auto, {{"120", L}}},
      {"an empty line has no runs", "", BaseDirection::Auto, {}},
  };
  for (const RunCase& c : cases) {
    EXPECT_EQ(SplitIntoRuns(c.line, c.base), c.visual) << c.name;
  }
}

TEST(BidiRuns, BaseDirectionComesFromTheFirstStrongCharacter) {
  EXPECT_EQ(ResolveBaseDirection("امتیاز 120"), TextDirection::RightToLeft);
  // Digits are not strong characters, so the search passes over them to the first letter.
  EXPECT_EQ(ResolveBaseDirection("120 امتیاز"), TextDirection::RightToLeft);
  EXPECT_EQ(ResolveBaseDirection("Level 7 سطح"), TextDirection::LeftToRight);
  // With no strong character at all the result falls back to left to right.
  EXPECT_EQ(ResolveBaseDirection("120 300"), TextDirection::LeftToRight);
}

TEST(BidiRuns, MalformedBytesStayInTheirRun) {
  // The literal is in two pieces because a hex escape would swallow the c as another digit.
  std::vector<DirectionalRun> runs = SplitIntoRuns(
      "ab\xff"
      "c");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text,
            "ab\xff"
            "c");
}

}  // namespace
}  // namespace zelvaro
