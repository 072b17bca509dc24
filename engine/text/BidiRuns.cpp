/*
 * Splits a line into directional runs by giving each character an embedding level, joining
 * neighbours of equal level and reordering the joined runs for display. The steps work on byte
 * ranges into the caller's text, and the text is copied out only at the end. Reordering moves
 * whole runs, so the characters inside a run stay in logical order. Finding the base direction
 * alone needs no levels, just the first letter.
 */
#include "engine/text/BidiRuns.h"

#include <fribidi.h>

#include <algorithm>
#include <cstddef>

#include "engine/text/Utf8.h"

namespace zelvaro {

namespace {

// A stretch of characters sharing one embedding level, as byte range and level.
struct LevelRun {
  // Bytes from begin up to, but not including, end.
  std::size_t begin = 0;
  std::size_t end = 0;
  FriBidiLevel level = 0;
};

FriBidiParType ParagraphType(BaseDirection base) {
  switch (base) {
    case BaseDirection::LeftToRight: return FRIBIDI_PAR_LTR;
    case BaseDirection::RightToLeft: return FRIBIDI_PAR_RTL;
    case BaseDirection::Auto: break;
  }
  // FriBidi treats this neutral type as a request to look for the first strong character itself,
  // with left to right when it finds none.
  return FRIBIDI_PAR_ON;
}

std::vector<FriBidiLevel> EmbeddingLevels(const std::vector<Utf8Char>& chars, BaseDirection base,
                                          FriBidiLevel& base_level) {
  std::vector<FriBidiChar> codes;
  codes.reserve(chars.size());
  for (const Utf8Char& c : chars) codes.push_back(c.code);
  auto length = static_cast<FriBidiStrIndex>(codes.size());
  std::vector<FriBidiCharType> types(codes.size());
  std::vector<FriBidiBracketType> brackets(codes.size());
  std::vector<FriBidiLevel> levels(codes.size(), 0);
  fribidi_get_bidi_types(codes.data(), length, types.data());
  // Bracket types are worked out from the character types, so this call must follow the one above.
  fribidi_get_bracket_types(codes.data(), length, types.data(), brackets.data());
  FriBidiParType paragraph = ParagraphType(base);
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &paragraph,
                                          levels.data()) == 0) {
    // Only an allocation failure inside FriBidi gets here: show the line as one plain run.
    std::fill(levels.begin(), levels.end(), 0);
    paragraph = FRIBIDI_PAR_LTR;
  }
  // FriBidi has replaced the requested type in paragraph with the resolved one, so this must come
  // after the call, even for Auto.
  base_level = FRIBIDI_DIR_TO_LEVEL(paragraph);
  // Rule L1: whitespace at the end of the line goes back to the paragraph's level.
  for (std::size_t i = codes.size(); i-- > 0;) {
    if (!FRIBIDI_IS_EXPLICIT_OR_BN_OR_WS(types[i])) break;
    levels[i] = base_level;
  }
  return levels;
}

std::vector<LevelRun> GroupByLevel(const std::vector<Utf8Char>& chars,
                                   const std::vector<FriBidiLevel>& levels) {
  std::vector<LevelRun> runs;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    std::size_t end = chars[i].offset + chars[i].length;
    // levels runs parallel to chars, one entry per character. One-byte "ab" at level 0 and then a
    // two-byte letter at level 1 give the ranges 0 to 2 and 2 to 4.
    if (!runs.empty() && runs.back().level == levels[i]) {
      runs.back().end = end;
    } else {
      runs.push_back({chars[i].offset, end, levels[i]});
    }
  }
  return runs;
}

// Rule L2 on whole runs: from the highest level down to the lowest odd one, reverse every
// stretch of runs at that level or above.
void ReorderVisually(std::vector<LevelRun>& runs) {
  FriBidiLevel highest = 0;
  int lowest_odd = 256;  // none yet
  for (const LevelRun& run : runs) {
    highest = std::max(highest, run.level);
    if (FRIBIDI_LEVEL_IS_RTL(run.level)) lowest_odd = std::min<int>(lowest_odd, run.level);
  }
  // Levels 1, 2, 1, 2 (word, number, word, number) show the effect: the pass at 2 reverses single
  // runs and changes nothing, then the pass at 1 reverses all four, putting the last number
  // leftmost. Without an odd level, lowest_odd stays 256 and the loop does not run.
  for (int level = highest; level >= lowest_odd && level > 0; --level) {
    for (auto first = runs.begin(); first != runs.end();) {
      if (first->level < level) {
        ++first;
        continue;
      }
      auto last =
          std::find_if(first, runs.end(), [&](const LevelRun& r) { return r.level < level; });
      std::reverse(first, last);
      first = last;
    }
  }
}

}  // namespace

TextDirection ResolveBaseDirection(std::string_view utf8) {
  for (const Utf8Char& c : DecodeUtf8(utf8)) {
    FriBidiCharType type = fribidi_get_bidi_type(c.code);
    // Digits, spaces and punctuation are not letters, so "120 abc" is decided by the "a".
    if (FRIBIDI_IS_LETTER(type)) {
      return FRIBIDI_IS_RTL(type) ? TextDirection::RightToLeft : TextDirection::LeftToRight;
    }
  }
  return TextDirection::LeftToRight;
}

std::vector<DirectionalRun> SplitIntoRuns(std::string_view utf8, BaseDirection base) {
  std::vector<Utf8Char> chars = DecodeUtf8(utf8);
  FriBidiLevel base_level = 0;
  std::vector<FriBidiLevel> levels = EmbeddingLevels(chars, base, base_level);
  std::vector<LevelRun> level_runs = GroupByLevel(chars, levels);
  ReorderVisually(level_runs);
  std::vector<DirectionalRun> runs;
  runs.reserve(level_runs.size());
  for (const LevelRun& run : level_runs) {
    runs.push_back({std::string(utf8.substr(run.begin, run.end - run.begin)),
                    FRIBIDI_LEVEL_IS_RTL(run.level) ? TextDirection::RightToLeft
                                                    : TextDirection::LeftToRight});
  }
  return runs;
}

}  // namespace zelvaro
