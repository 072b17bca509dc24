/*
 * Computes where each line and run of a text goes in its picture. LayOut finds the font files,
 * reduces the box to whole-pixel limits and calls LayOutAt once, or through BestFit at several
 * sizes. LayOutAt breaks paragraphs using widths from PlaceRuns and places the final lines with
 * that same function, so measured and placed widths agree. Positions start relative to the line
 * and block; AlignLines turns them into picture coordinates at the end.
 */
#include "engine/text/TextLayouter.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/text/FaceRuns.h"
#include "engine/text/LineBreaker.h"
#include "engine/text/RunShaper.h"
#include "engine/text/TextEffects.h"

namespace zelvaro {

namespace {

enum class LineAlignment { Left, Center, Right };

LineAlignment AlignmentOf(TextAnchor anchor) {
  switch (anchor) {
    case TextAnchor::UpperLeft:
    case TextAnchor::MiddleLeft:
    case TextAnchor::LowerLeft: return LineAlignment::Left;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight: return LineAlignment::Right;
    // The centre anchors. Only the horizontal part of an anchor matters here; the vertical part
    // does not change the layout.
    default: return LineAlignment::Center;
  }
}

int LimitOf(float side, int padding) {
  if (side <= 0) return 0;
  // At least 1, because 0 would mean no limit: a side of 5 with padding 8 gives 1, and 100.7 with
  // padding 6 gives 94.
  return std::max(1, static_cast<int>(std::floor(side)) - padding);
}

BaseDirection AsBase(TextDirection direction) {
  return direction == TextDirection::RightToLeft ? BaseDirection::RightToLeft
                                                 : BaseDirection::LeftToRight;
}

// The runs of one line, placed from x = 0, with their shaped widths.
LaidOutLine PlaceRuns(std::string_view line, BaseDirection base, const FaceSet& faces) {
  LaidOutLine placed;
  HasGlyph arabic_face_has = [&](char32_t code) {
    return TTF_GlyphIsProvided32(faces.arabic, static_cast<Uint32>(code)) != 0;
  };
  for (const DirectionalRun& directional : SplitIntoRuns(line, base)) {
    for (FaceRun& piece : SplitByFace(directional, arabic_face_has)) {
      TTF_Font* font = faces.For(piece.script);
      int width = MeasureRun(font, piece.run, piece.script);
      // Lowers a face with a smaller ascent so that all runs share one baseline: with a common
      // ascent of 20, a face with 15 starts at row 5.
      int top = faces.ascent - TTF_FontAscent(font);
      // The text is moved out only now, as MeasureRun above still reads it. The width so far is
      // the run's left edge.
      placed.runs.push_back(
          {std::move(piece.run.text), piece.run.direction, piece.script, placed.width, top, width});
      placed.width += width;
    }
  }
  return placed;
}

// Adds offsets to what is there, so it must run exactly once per layout, and only when blockWidth
// is final.
void AlignLines(TextLayout& layout, LineAlignment alignment) {
  for (LaidOutLine& line : layout.lines) {
    // In a block of 100, a line of 60 leaves 40: it starts at 0, 20 or 40 for left, centre or
    // right.
    int room = layout.blockWidth - line.width;
    line.x = alignment == LineAlignment::Left    ? 0
             : alignment == LineAlignment::Right ? room
                                                 : room / 2;
    line.x += layout.blockLeft;
    line.top += layout.blockTop;
    for (PlacedRun& run : line.runs) {
      // line.x and line.top already include the block's offset, so it must not be added again for
      // the runs.
      run.x += line.x;
      run.top += line.top;
    }
  }
}

}  // namespace

Result<LaidOutText> TextLayouter::LayOut(std::string_view utf8, const TextStyle& style,
                                         Vector2 box) {
  ZELVARO_TRY(files, fonts_.Resolve(style.font, style.weight));
  Vector2 content = Limits(style, box);
  // A font size of at least 1, which also keeps the clamp range in BestFit valid.
  int size = std::max(1, static_cast<int>(std::lround(style.size)));
  if (style.bestFit) {
    ZELVARO_TRY(fitted, BestFit(utf8, style, files, content, size));
    return std::move(fitted.text);
  }
  ZELVARO_TRY(attempt, LayOutAt(utf8, style, files, content, size));
  return std::move(attempt.text);
}

Vector2 TextLayouter::Limits(const TextStyle& style, Vector2 box) {
  // The padding depends on the style alone and not on the font size, so these limits hold for each
  // size that best fit tries.
  EffectPadding padding = PaddingFor(style);
  int width = style.wrap || style.bestFit ? LimitOf(box.x, padding.left + padding.right) : 0;
  int height = style.bestFit ? LimitOf(box.y, padding.top + padding.bottom) : 0;
  return {static_cast<float>(width), static_cast<float>(height)};
}

// The largest whole size from `largest` down to the minimum that fits, found by halving the
// range (a few layouts instead of one per size); the minimum when none fits.
Result<TextLayouter::Attempt> TextLayouter::BestFit(std::string_view utf8, const TextStyle& style,
                                                    const FontFiles& files, Vector2 content,
                                                    int largest) {
  // The asked size goes first, so a text that already fits costs a single layout.
  ZELVARO_TRY(first, LayOutAt(utf8, style, files, content, largest));
  if (first.fits) return std::move(first);
  int smallest = std::clamp(static_cast<int>(std::ceil(style.bestFitMinSize)), 1, largest);
  std::optional<Attempt> best;
  int low = smallest;
  int high = largest - 1;
  // Halving relies on smaller sizes fitting whenever a larger one does. From 10 to 39, middle is
  // 24; if that fits, the search goes on in 25 to 39, otherwise in 10 to 23.
  while (low <= high) {
    int middle = (low + high) / 2;
    ZELVARO_TRY(attempt, LayOutAt(utf8, style, files, content, middle));
    if (attempt.fits) {
      best = std::move(attempt);
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  if (best) return std::move(*best);
  // The range was empty and the loop did not run; the first attempt is already the layout at the
  // minimum.
  if (smallest == largest) return std::move(first);
  // Attempts that do not fit are not kept, so the minimum is laid out again and returned although
  // it overflows.
  return LayOutAt(utf8, style, files, content, smallest);
}

Result<FaceSet> TextLayouter::FacesAt(const FontFiles& files, int size) {
  ZELVARO_TRY(arabic, fonts_.Open(files.arabic, size));
  ZELVARO_TRY(latin, fonts_.Open(files.latin, size));
  FaceSet faces{arabic, latin};
  // Each metric is the larger of the two faces, so line height and pitch do not depend on which
  // script a line holds.
  faces.ascent = std::max(TTF_FontAscent(arabic), TTF_FontAscent(latin));
  // SDL2_ttf gives the descent as a negative number; FaceSet keeps it positive.
  faces.descent = std::max(-TTF_FontDescent(arabic), -TTF_FontDescent(latin));
  faces.lineSkip = std::max(TTF_FontLineSkip(arabic), TTF_FontLineSkip(latin));
  return faces;
}

Result<TextLayouter::Attempt> TextLayouter::LayOutAt(std::string_view utf8, const TextStyle& style,
                                                     const FontFiles& files, Vector2 content,
                                                     int size) {
  ZELVARO_TRY(faces, FacesAt(files, size));
  EffectPadding padding = PaddingFor(style);
  TextLayout layout;
  layout.usedSize = static_cast<float>(size);
  layout.lineHeight = faces.ascent + faces.descent;
  // A line skip of 30 with spacing 1.2 gives 36. Negative spacing stops at 0, which puts all lines
  // on top of each other.
  layout.linePitch = std::max(0, static_cast<int>(std::lround(faces.lineSkip * style.lineSpacing)));
  layout.blockLeft = padding.left;
  layout.blockTop = padding.top;
  // Without wrapping, lines end only at '\n', even in best fit; the width limit then counts only
  // in the fits test below.
  int max_width = style.wrap ? static_cast<int>(content.x) : 0;
  bool split_word = false;
  for (std::string_view paragraph : SplitParagraphs(utf8)) {
    // Resolved once for the whole paragraph, so that lines broken from it keep its direction even
    // if they hold only the other one.
    BaseDirection base = AsBase(ResolveBaseDirection(paragraph));
    MeasureWidth measure = [&](std::string_view line) {
      return PlaceRuns(line, base, faces).width;
    };
    BrokenLines broken = BreakParagraph(paragraph, max_width, measure);
    split_word = split_word || broken.splitWord;
    for (const std::string& line : broken.lines) {
      LaidOutLine placed = PlaceRuns(line, base, faces);
      placed.top = static_cast<int>(layout.lines.size()) * layout.linePitch;
      layout.blockWidth = std::max(layout.blockWidth, placed.width);
      layout.lines.push_back(std::move(placed));
    }
  }
  int line_count = static_cast<int>(layout.lines.size());
  // The last line adds its height, not a pitch: 3 lines with pitch 36 and height 30 give 102.
  // There is at least one line, since even an empty text is one empty paragraph.
  layout.blockHeight = (line_count - 1) * layout.linePitch + layout.lineHeight;
  layout.width = layout.blockWidth + padding.left + padding.right;
  layout.height = layout.blockHeight + padding.top + padding.bottom;
  AlignLines(layout, AlignmentOf(style.alignment));
  // A word broken between characters counts as not fitting, so best fit prefers a smaller size
  // that keeps words whole. This reads layout and so must come before the move below.
  bool fits = !split_word && (content.x <= 0 || layout.blockWidth <= content.x) &&
              (content.y <= 0 || layout.blockHeight <= content.y);
  return Attempt{{std::move(layout), faces}, fits};
}

}  // namespace zelvaro
