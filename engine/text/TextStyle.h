#pragma once

// How a text is drawn: which face, how big, what colour, where in its box, and its effects. The
// text layer's input (TextRenderer::Render) and the key of its cache. Sizes in pixels of the
// picture being made (the UI multiplies reference sizes by the canvas scale before asking).

#include <string>

#include "common/base/Vector.h"
#include "engine/render/Color.h"

namespace zelvaro {

enum class FontWeight { Regular, Bold };

// Where the text block sits in its box, and how each line aligns within the block.
enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

struct TextStyle {
  // A family, resolved through fontconfig, or a path to a font file (any name with a '/').
  std::string font = "Noto Sans Arabic";
  FontWeight weight = FontWeight::Regular;
  float size = 36;  // pixels
  Color color = Color::White();
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;     // break lines at the box's width; false: one line per '\n'
  bool bestFit = false; // shrink (down to bestFitMinSize) until the text fits the box
  float bestFitMinSize = 10;
  float lineSpacing = 1;  // times the font's line height
  float outlineWidth = 0;  // pixels; 0 = none
  Color outlineColor = Color::Black();
  Vector2 shadowOffset{0, 0};  // pixels (y up); zero = no shadow
  Color shadowColor{0, 0, 0, 0.5f};

  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

}  // namespace zelvaro
