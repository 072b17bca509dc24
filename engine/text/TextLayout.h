#pragma once

// Where the lines and runs of a text go in its picture, as TextRenderer::Layout answers it
// (widgets that size themselves to their text read it; tests check run order on it). Pixels,
// x to the right and y down from the top left of the picture, as the picture's rows are stored.

#include <string>
#include <vector>

#include "engine/text/BidiRuns.h"
#include "engine/text/TextScript.h"

namespace zelvaro {

struct PlacedRun {
  std::string text;  // UTF-8, logical order
  TextDirection direction = TextDirection::LeftToRight;
  TextScript script = TextScript::Latin;  // which face shapes it
  int x = 0;                              // left edge of the run's glyphs
  int top = 0;                            // top of the run's glyph rows
  int width = 0;                          // advance width

  friend bool operator==(const PlacedRun&, const PlacedRun&) = default;
};

struct LaidOutLine {
  std::vector<PlacedRun> runs;  // visual order, left to right
  int x = 0;                    // left edge, after the style's alignment within the block
  int top = 0;
  int width = 0;

  friend bool operator==(const LaidOutLine&, const LaidOutLine&) = default;
};

struct TextLayout {
  std::vector<LaidOutLine> lines;
  float usedSize = 0;  // font size, pixels (smaller than asked after best fit)
  int lineHeight = 0;  // ascent plus descent of the faces
  int linePitch = 0;   // from one line's top to the next: line skip times lineSpacing
  int blockLeft = 0;   // the text block inside the picture, past the outline and shadow
  int blockTop = 0;
  int blockWidth = 0;  // the widest line
  int blockHeight = 0;
  int width = 0;  // the whole picture, with outline and shadow
  int height = 0;

  // Equal layouts of one text in one style are drawn to equal pictures.
  friend bool operator==(const TextLayout&, const TextLayout&) = default;
};

}  // namespace zelvaro
