#pragma once

// A text laid out in its box at one font size, or at the largest size that fits with best fit:
// paragraphs broken into lines, each line split into directional runs placed left to right in
// visual order, lines aligned in the block, the block placed past the effects' padding.

#include <string_view>

#include "common/base/Result.h"
#include "common/base/Vector.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextStyle.h"

namespace zelvaro {

// The opened faces of one size and the line metrics they share (pixels).
struct FaceSet {
  TTF_Font* arabic = nullptr;
  TTF_Font* latin = nullptr;
  int ascent = 0;   // the taller of the two faces, so neither is cut off
  int descent = 0;  // below the baseline, positive
  int lineSkip = 0;
  TTF_Font* For(TextScript script) const { return script == TextScript::Arabic ? arabic : latin; }
};

struct LaidOutText {
  TextLayout layout;
  FaceSet faces;  // what the runs are shaped with
};

class TextLayouter {
 public:
  explicit TextLayouter(FontLibrary& fonts) : fonts_(fonts) {}

  // box: pixels; a side of 0 or less sets no limit on that side. Errors: no font.
  Result<LaidOutText> LayOut(std::string_view utf8, const TextStyle& style, Vector2 box);
  // All of the box a layout reads: the whole pixels each side leaves past the effects' padding,
  // the width only when the style wraps or fits, the height only when it fits (0: no limit). Two
  // boxes with the same limits lay a text out alike, so a box that moves or scales with its
  // widget (its float size wavering) costs one layout, not one per frame.
  static Vector2 Limits(const TextStyle& style, Vector2 box);

 private:
  struct Attempt {
    LaidOutText text;
    bool fits = false;
  };

  Result<FaceSet> FacesAt(const FontFiles& files, int size);
  // content: the box less the effects' padding (0: no limit on that side).
  Result<Attempt> LayOutAt(std::string_view utf8, const TextStyle& style, const FontFiles& files,
                           Vector2 content, int size);
  Result<Attempt> BestFit(std::string_view utf8, const TextStyle& style, const FontFiles& files,
                          Vector2 content, int largest);

  FontLibrary& fonts_;
};

}  // namespace zelvaro
