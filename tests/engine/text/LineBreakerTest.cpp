/*
 * Checks the splitting of text into paragraphs and of a paragraph into lines within a width. The
 * breaker takes its measuring function as an argument, so these cases use a fixed width per
 * character and can be worked out by hand.
 */
#include "engine/text/LineBreaker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/Utf8.h"

namespace zelvaro {
namespace {

// Ten pixels a character, whatever the script: the rules, not the font, are under test.
int TenPerCharacter(std::string_view text) {
  // Decoding first makes a two-byte Persian letter count once: four letters measure 40, not 80.
  return static_cast<int>(DecodeUtf8(text).size()) * 10;
}

struct BreakCase {
  const char* name;
  const char* paragraph;
  int maxWidth;
  std::vector<std::string> lines;
  bool splitWord;
};

TEST(LineBreaker, BreaksAtSpacesWithinTheWidth) {
  // \"one two\" measures 70 and just fits, while adding \" three\" would make 130, so the line
  // breaks and the space there is dropped. At width 40 the leftover \"ij\" cannot take \" xy\"
  // with it, as that would be 50.
  const BreakCase cases[] = {
      {"fits on one line", "one two", 70, {"one two"}, false},
      {"breaks at the last fitting space", "one two three", 70, {"one two", "three"}, false},
      {"exact width still fits", "abcd efg", 80, {"abcd efg"}, false},
      {"Persian words by characters",
       "سلام بر شما دوستان",
       80,
       {"سلام بر", "شما", "دوستان"},
       false},
      {"a long word breaks anywhere", "abcdefghij xy", 40, {"abcd", "efgh", "ij", "xy"}, true},
      {"a long word after a short one", "ab abcdefg", 50, {"ab", "abcde", "fg"}, true},
      {"a narrow box still takes one character a line", "abc", 5, {"a", "b", "c"}, true},
      {"no limit keeps the paragraph", "one two three", 0, {"one two three"}, false},
      {"an empty paragraph is one empty line", "", 50, {""}, false},
      {"double spaces are kept inside a line", "a  b", 100, {"a  b"}, false},
  };
  for (const BreakCase& c : cases) {
    BrokenLines broken = BreakParagraph(c.paragraph, c.maxWidth, TenPerCharacter);
    EXPECT_EQ(broken.lines, c.lines) << c.name;
    EXPECT_EQ(broken.splitWord, c.splitWord) << c.name;
  }
}

TEST(LineBreaker, LongWordsBreakBetweenCharactersNotBytes) {
  // Twenty pixels hold two letters of two bytes each, so a cut counted in bytes would come out
  // differently.
  BrokenLines broken = BreakParagraph("ابپتث", 20, TenPerCharacter);
  EXPECT_EQ(broken.lines, (std::vector<std::string>{"اب", "پت", "ث"}));
}

TEST(LineBreaker, ParagraphsSplitAtNewlines) {
  // The carriage return goes with its newline, and the blank line stays as an empty paragraph.
  EXPECT_EQ(SplitParagraphs("a\nb\r\n\nc"), (std::vector<std::string_view>{"a", "b", "", "c"}));
  EXPECT_EQ(SplitParagraphs(""), (std::vector<std::string_view>{""}));
  EXPECT_EQ(SplitParagraphs("a\n"), (std::vector<std::string_view>{"a", ""}));
}

}  // namespace
}  // namespace zelvaro
