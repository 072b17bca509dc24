#pragma once

// Where a font face's file is: a TextStyle's font is either a family name, looked up through
// fontconfig by family and weight, or a path to a font file (any name with a '/').

#include <string>
#include <string_view>

#include "common/base/Result.h"
#include "engine/text/TextStyle.h"

namespace zelvaro {

bool IsFontPath(std::string_view font);

// The file of the face fontconfig matches, only when the match is of the asked family (fontconfig
// answers any family with some installed face; a different one would draw the wrong letters).
// A missing bold falls back to the family's regular face.
Result<std::string> LocateFontFile(std::string_view font, FontWeight weight);

}  // namespace zelvaro
