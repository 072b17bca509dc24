/*
 * Turns a font name into the path of an existing file. A name with a slash skips fontconfig and is
 * only checked on disk; a family name is matched by fontconfig, and the answer must carry that
 * family before its file goes through the same check. Failures come back as error results.
 */
#include "engine/text/FontLocator.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <filesystem>
#include <memory>

namespace zelvaro {

namespace {

// Frees a pattern on every way out of Locate, including the early error returns.
struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

bool HasFamily(FcPattern* match, const std::string& family) {
  FcChar8* name = nullptr;
  // A face can list several family names, so each is compared, ignoring case.
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0) return true;
  }
  return false;
}

Result<std::string> LocateFile(std::string_view path) {
  std::error_code error;
  // The error_code overload reports a failed lookup as false instead of throwing.
  if (!std::filesystem::is_regular_file(path, error)) {
    return MakeError("font file not found: " + std::string(path));
  }
  return std::string(path);
}

}  // namespace

bool IsFontPath(std::string_view font) {
  return font.find('/') != std::string_view::npos;
}

FontLocator::FontLocator() : config_(FcInitLoadConfigAndFonts()) {}

FontLocator::~FontLocator() {
  if (config_) FcConfigDestroy(config_);
}

Result<std::string> FontLocator::Locate(std::string_view font, FontWeight weight) {
  if (IsFontPath(font)) return LocateFile(font);
  // fontconfig takes zero-terminated strings, which a string_view does not promise.
  std::string family(font);
  if (!config_) return MakeError("fontconfig could not load its configuration");
  Pattern pattern(FcPatternCreate());
  if (!pattern) return MakeError("fontconfig could not make a pattern");
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT,
                      weight == FontWeight::Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  // Both substitutions must run before FcFontMatch, which expects a pattern with the
  // configuration's rules and the defaults filled in.
  FcConfigSubstitute(config_, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(config_, pattern.get(), &result));
  if (!match || result != FcResultMatch || !HasFamily(match.get(), family)) {
    return MakeError("font family not installed: \"" + family + "\"");
  }
  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
    return MakeError("fontconfig gave no file for \"" + family + "\"");
  }
  // file points into match, so the path is copied out while match is still alive.
  return LocateFile(reinterpret_cast<const char*>(file));
}

}  // namespace zelvaro
