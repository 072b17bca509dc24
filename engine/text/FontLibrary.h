#pragma once

// The faces a text is drawn with, found once and opened once. A style's font gives the Arabic
// face (Persian runs); Latin runs use its Latin companion, the family without its " Arabic"
// suffix ("Noto Sans Arabic" -> "Noto Sans"), or the same face when there is none. A font that
// cannot be found or opened is an error, logged once with the "[Text]" tag and remembered.

#include <SDL2/SDL_ttf.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/base/Result.h"
#include "engine/text/FontLocator.h"
#include "engine/text/TextScript.h"
#include "engine/text/TextStyle.h"
#include "engine/text/TtfSession.h"

namespace zelvaro {

struct FontFiles {
  std::string arabic;  // file for Arabic-script runs
  std::string latin;   // file for the other runs
  const std::string& For(TextScript script) const {
    return script == TextScript::Arabic ? arabic : latin;
  }
};

class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  Result<FontFiles> Resolve(const std::string& font, FontWeight weight);
  // The font of file at a pixel size (its em square, in pixels), opened on first use. Owned by
  // the library; valid while it lives.
  Result<TTF_Font*> Open(const std::string& file, int pixel_size);
  std::size_t openFontCount() const { return fonts_.size(); }

 private:
  Result<std::string> Locate(const std::string& font, FontWeight weight);
  // The whole file, read once; nullptr when it cannot be read.
  const std::vector<char>* Bytes(const std::string& file);
  Result<TTF_Font*> OpenFromMemory(const std::string& file, int pixel_size);

  TtfSession session_;
  FontLocator locator_;
  // Before the fonts, which read from these buffers until they are closed.
  std::map<std::string, std::vector<char>> file_bytes_;
  std::map<std::pair<std::string, FontWeight>, Result<std::string>> located_;
  std::map<std::pair<std::string, int>, Result<TTF_Font*>> fonts_;
};

}  // namespace zelvaro
