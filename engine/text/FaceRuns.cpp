/*
 * Cuts a directional run into pieces by face, joining neighbouring characters that use the same
 * one.
 */
#include "engine/text/FaceRuns.h"

#include <algorithm>

#include "engine/text/Utf8.h"

namespace zelvaro {

std::vector<FaceRun> SplitByFace(const DirectionalRun& run, const HasGlyph& arabic_face_has) {
  std::vector<Utf8Char> chars = DecodeUtf8(run.text);
  // Shared characters follow the letters around them: a run of "120" alone goes to the Latin face
  // even if the Arabic face has digits.
  bool has_arabic = std::any_of(chars.begin(), chars.end(),
                                [](const Utf8Char& c) { return IsArabicScript(c.code); });
  std::vector<FaceRun> pieces;
  for (const Utf8Char& c : chars) {
    bool arabic = IsArabicScript(c.code) || (has_arabic && arabic_face_has(c.code));
    TextScript script = arabic ? TextScript::Arabic : TextScript::Latin;
    std::string_view bytes = std::string_view(run.text).substr(c.offset, c.length);
    if (!pieces.empty() && pieces.back().script == script) {
      pieces.back().run.text += bytes;
    } else {
      pieces.push_back({{std::string(bytes), run.direction}, script});
    }
  }
  // Only the pieces swap places; the text within each stays logical for the shaper.
  if (run.direction == TextDirection::RightToLeft) std::reverse(pieces.begin(), pieces.end());
  return pieces;
}

}  // namespace zelvaro
