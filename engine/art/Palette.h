#pragma once

// The palette: every colour role of the game's look by name ("grass_light", "panel", ...), read
// from the assets folder's palette.json ({"colors": {"role": "#RRGGBB", ...}}). The built-in
// defaults equal the shipped file, so a run without assets looks the same. Roles are what SVG
// tokens and Theme::color name; shades derive the outline, shadow and highlight of a role.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "common/base/Result.h"
#include "engine/render/Color.h"

namespace zelvaro {

// The derived shades of a fill, as the flat style draws them: the outline is a darker shade of
// the fill (never black), one shadow shade, one highlight.
enum class Shade { Fill, Edge, Shadow, Light };
Color ShadeOf(Color fill, Shade shade);
// Mixes the colour towards tint by amount (0 = unchanged, 1 = tint); alpha is kept.
Color MixTowards(Color colour, Color tint, float amount);

class Palette {
 public:
  static Palette Defaults();
  // Parses a palette document. Unreadable JSON, a missing "colors" object or a value that is not
  // "#RRGGBB"/"#RRGGBBAA" is an error naming the role.
  static Result<Palette> FromJson(std::string_view text);
  static Result<Palette> Load(const std::filesystem::path& file);

  std::optional<Color> Find(std::string_view role) const;
  void Set(std::string role, Color colour);
  const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }

 private:
  std::map<std::string, Color, std::less<>> colors_;
};

}  // namespace zelvaro
