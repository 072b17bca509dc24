/*
 * Checks how a run of one direction is cut into pieces by the face that draws each character. The
 * test supplies its own coverage function for the Arabic face, so no font file is needed.
 */
#include "engine/text/FaceRuns.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelvaro {
namespace {

constexpr auto L = TextDirection::LeftToRight;
constexpr auto R = TextDirection::RightToLeft;
constexpr auto Arabic = TextScript::Arabic;
constexpr auto Latin = TextScript::Latin;

// Like Noto Sans Arabic: spaces, ASCII digits and joiners, but no dash, parentheses or letters.
bool ArabicFaceHas(char32_t code) {
  // 0x200C is the zero-width non-joiner. Without it here, a word containing one could not stay a
  // single Arabic piece.
  return code == ' ' || (code >= '0' && code <= '9') || code == 0x200C ||
         (code >= 0x0600 && code <= 0x06FF);
}

TEST(FaceRuns, EachCharacterGoesToAFaceThatHasIt) {
  struct Case {
    const char* name;
    DirectionalRun run;
    std::vector<FaceRun> visual;
  };
  // Pieces of a right-to-left run are listed last read first. Coverage alone does not decide: the
  // function accepts the space and the 7 of \"Level 7 \", yet that run stays Latin.
  const Case cases[] = {
      {"a Persian run is one piece", {"امتیاز ", R}, {{{"امتیاز ", R}, Arabic}}},
      {"a dash between Persian words",
       {"سطح — سکه", R},
       {{{" سکه", R}, Arabic}, {{"—", R}, Latin}, {{"سطح ", R}, Arabic}}},
      {"parentheses the Arabic face lacks",
       {"(سکه)", R},
       {{{")", R}, Latin}, {{"سکه", R}, Arabic}, {{"(", R}, Latin}}},
      {"the zero-width non-joiner stays inside the word",
       {"می‌روند", R},
       {{{"می‌روند", R}, Arabic}}},
      {"digits and Latin words use the Latin face", {"Level 7 ", L}, {{{"Level 7 ", L}, Latin}}},
      {"Persian digits are Arabic script", {"۱۲۳", L}, {{{"۱۲۳", L}, Arabic}}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitByFace(c.run, ArabicFaceHas), c.visual) << c.name;
}

}  // namespace
}  // namespace zelvaro
