#pragma once

// Where lines end: at every '\n', and when wrapping, at the last space that keeps a line within
// the width. A word wider than the width alone is broken between two characters. Pure: widths
// come from the measure function, so the rules are tested without fonts.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvaro {

// Pixels a piece of one line takes as drawn.
using MeasureWidth = std::function<int(std::string_view)>;

struct BrokenLines {
  std::vector<std::string> lines;
  bool splitWord = false;  // some word was broken between characters to fit
};

// The paragraphs of text, split at '\n' (a '\r' before it is dropped); an empty text is one
// empty paragraph.
std::vector<std::string_view> SplitParagraphs(std::string_view text);

// One paragraph (no '\n') broken into lines no wider than max_width (pixels; <= 0: no limit).
// The space a line breaks at belongs to neither line; other spaces are kept. An empty paragraph
// is one empty line.
BrokenLines BreakParagraph(std::string_view paragraph, int max_width, const MeasureWidth& measure);

}  // namespace zelvaro
