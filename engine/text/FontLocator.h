#pragma once

// Where a font face's file is: a TextStyle's font is either a family name, looked up through
// fontconfig by family and weight, or a path to a font file (any name with a '/'). Each locator
// loads its own fontconfig configuration and frees it when it goes: fontconfig's process-wide
// default configuration is never freed.

#include <fontconfig/fontconfig.h>

#include <string>
#include <string_view>

#include "common/base/Result.h"
#include "engine/text/TextStyle.h"

namespace zelvaro {

bool IsFontPath(std::string_view font);

class FontLocator {
 public:
  FontLocator();
  ~FontLocator();
  FontLocator(const FontLocator&) = delete;
  FontLocator& operator=(const FontLocator&) = delete;

  // The file of the face fontconfig matches, only when the match is of the asked family
  // (fontconfig answers any family with some installed face; a different one would draw the
  // wrong letters). A missing bold falls back to the family's regular face.
  Result<std::string> Locate(std::string_view font, FontWeight weight);

 private:
  FcConfig* config_;  // nullptr when fontconfig could not load one
};

}  // namespace zelvaro
