#pragma once

// Which face draws which part of a directional run. Arabic-script characters, and the spaces,
// digits and joiners the Arabic face also has inside a run with Arabic letters, go to the Arabic
// face; everything else (Latin words, and punctuation the Arabic face lacks, such as "—" or
// parentheses) to the Latin face, so no character is drawn as a missing-glyph box.

#include <functional>
#include <vector>

#include "engine/text/BidiRuns.h"
#include "engine/text/TextScript.h"

namespace zelvaro {

struct FaceRun {
  DirectionalRun run;  // a piece of the directional run, with its direction
  TextScript script = TextScript::Latin;

  friend bool operator==(const FaceRun&, const FaceRun&) = default;
};

// Whether the Arabic face has a glyph for a character.
using HasGlyph = std::function<bool(char32_t)>;

// The pieces of run in visual order, left to right (reversed from logical order when the run is
// right to left). A piece never splits a word of Arabic letters, so joining is kept.
std::vector<FaceRun> SplitByFace(const DirectionalRun& run, const HasGlyph& arabic_face_has);

}  // namespace zelvaro
