#include "engine/text/FontLibrary.h"

#include <fstream>
#include <iterator>

#include "common/base/Log.h"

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
    found = located_.emplace(key, locator_.Locate(font, weight)).first;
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

const std::vector<char>* FontLibrary::Bytes(const std::string& file) {
  auto found = file_bytes_.find(file);
  if (found != file_bytes_.end()) return &found->second;
  std::ifstream stream(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(stream)),
                          std::istreambuf_iterator<char>());
  if (!stream.good() && !stream.eof()) return nullptr;
  if (bytes.empty()) return nullptr;
  return &file_bytes_.emplace(file, std::move(bytes)).first->second;
}

Result<TTF_Font*> FontLibrary::Open(const std::string& file, int pixel_size) {
  if (!session_.ok()) return MakeError(session_.error());
  auto key = std::make_pair(file, pixel_size);
  auto found = fonts_.find(key);
  if (found != fonts_.end()) return found->second;
  Result<TTF_Font*> opened = OpenFromMemory(file, pixel_size);
  if (!opened.ok()) LogError("[Text] " + opened.error().message);
  fonts_.emplace(key, opened);
  return opened;
}

// From memory: FreeType reads glyph data as HarfBuzz asks for it, and from a file that is a
// system call per read (measured: a third of a paragraph's rasterising).
Result<TTF_Font*> FontLibrary::OpenFromMemory(const std::string& file, int pixel_size) {
  const std::vector<char>* bytes = Bytes(file);
  if (!bytes) return MakeError("cannot read font " + file);
  SDL_RWops* source = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
  // SDL2_ttf's default 72 dpi makes its point size the em square in pixels.
  TTF_Font* font = source ? TTF_OpenFontRW(source, 1, pixel_size) : nullptr;
  if (!font) return MakeError("cannot open font " + file + ": " + TTF_GetError());
  // Light hinting: vertical only, as UI text on phones is; the bytecode interpreter of full
  // hinting made a miss two to three times slower for no visible gain at these sizes.
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  return font;
}

}  // namespace zelvaro
