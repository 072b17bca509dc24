#include "engine/text/FontLibrary.h"

#include "common/base/Log.h"
#include "engine/text/FontLocator.h"

namespace zelvaro {

namespace {

constexpr std::string_view kArabicSuffix = " Arabic";

std::string LatinCompanion(const std::string& font) {
  if (IsFontPath(font) || !font.ends_with(kArabicSuffix)) return {};
  return font.substr(0, font.size() - kArabicSuffix.size());
}

}  // namespace

FontLibrary::FontLibrary() {
  if (!session_.ok()) LogError("[Text] " + session_.error());
}

FontLibrary::~FontLibrary() {
  for (auto& [key, font] : fonts_) {
    if (font.ok()) TTF_CloseFont(font.value());
  }
}

Result<std::string> FontLibrary::Locate(const std::string& font, FontWeight weight) {
  auto key = std::make_pair(font, weight);
  auto found = located_.find(key);
  if (found == located_.end()) {
    found = located_.emplace(key, LocateFontFile(font, weight)).first;
    if (!found->second.ok()) LogError("[Text] " + found->second.error().message);
  }
  return found->second;
}

Result<FontFiles> FontLibrary::Resolve(const std::string& font, FontWeight weight) {
  ZELVARO_TRY(arabic, Locate(font, weight));
  FontFiles files{arabic, arabic};
  std::string companion = LatinCompanion(font);
  if (!companion.empty()) {
    // Without the companion the Arabic face still draws digits; Latin letters may be missing.
    Result<std::string> latin = Locate(companion, weight);
    if (latin.ok()) files.latin = latin.value();
  }
  return files;
}

Result<TTF_Font*> FontLibrary::Open(const std::string& file, int pixel_size) {
  if (!session_.ok()) return MakeError(session_.error());
  auto key = std::make_pair(file, pixel_size);
  auto found = fonts_.find(key);
  if (found != fonts_.end()) return found->second;
  // SDL2_ttf's default 72 dpi makes its point size the em square in pixels.
  TTF_Font* font = TTF_OpenFont(file.c_str(), pixel_size);
  Result<TTF_Font*> opened = font ? Result<TTF_Font*>(font)
                                  : Result<TTF_Font*>(MakeError("cannot open font " + file + ": " +
                                                                TTF_GetError()));
  if (!opened.ok()) LogError("[Text] " + opened.error().message);
  fonts_.emplace(key, opened);
  return opened;
}

}  // namespace zelvaro
