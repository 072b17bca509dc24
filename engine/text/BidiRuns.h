#pragma once

// One line of logical (typed) UTF-8 text split into directional runs, in visual order from left
// to right, with the Unicode bidirectional algorithm (FriBidi). Each run keeps its characters in
// logical order; the shaper lays a right-to-left run out right to left itself. So in a Persian
// line, numbers and Latin words stay left to right inside their own runs:
// "امتیاز 120 از 300" is the runs "300", " از ", "120", "امتیاز " from left to right.

#include <string>
#include <string_view>
#include <vector>

namespace zelvaro {

enum class TextDirection { LeftToRight, RightToLeft };

// The paragraph's direction: Auto takes it from the first strong character (right to left for
// Arabic-script and other right-to-left letters, left to right otherwise or when there is none).
enum class BaseDirection { Auto, LeftToRight, RightToLeft };

struct DirectionalRun {
  std::string text;  // UTF-8, logical order
  TextDirection direction = TextDirection::LeftToRight;

  friend bool operator==(const DirectionalRun&, const DirectionalRun&) = default;
};

// The direction Auto resolves to for this text.
TextDirection ResolveBaseDirection(std::string_view utf8);

// The runs of one line (no '\n') in visual order; empty for an empty line. Trailing spaces take
// the base direction, so they stay at the line's end.
std::vector<DirectionalRun> SplitIntoRuns(std::string_view utf8,
                                          BaseDirection base = BaseDirection::Auto);

}  // namespace zelvaro
