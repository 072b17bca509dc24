#pragma once

// The one look of every screen: the palette's named colours and the named text styles, panel
// and button metrics, read from the assets folder's palette and theme files. Per App
// (App::Service<Theme>()); until Load runs it answers the built-in defaults the files also give,
// so headless tests lay out the same. Screens ask the theme; no screen code spells a colour.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "common/base/Result.h"
#include "engine/render/Color.h"
#include "engine/text/TextStyle.h"

namespace zelvaro {

class Theme {
 public:
  Theme();
  // Reads <assets>/palette.json and <assets>/theme.json; a missing or broken file is an error
  // and leaves the defaults in place.
  Result<void> Load(const std::filesystem::path& assets_directory);
  // A palette colour by role name ("grass_light", "panel", "button_primary", ...); magenta (and
  // a log line, once) for an unknown name, so a typo shows on screen.
  Color color(std::string_view name) const;
  // A text style by name ("title", "button", "body", "small", "score", "clock"); the body style
  // (and a log line, once) for an unknown name.
  TextStyle text(std::string_view name) const;
  // A size in reference pixels by name ("panel_radius", "button_radius", "outline", ...); 0 (and
  // a log line, once) for an unknown name.
  float metric(std::string_view name) const;

 private:
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, TextStyle, std::less<>> texts_;
  std::map<std::string, float, std::less<>> metrics_;
  mutable std::set<std::string, std::less<>> reported_;  // unknown names already logged
};

}  // namespace zelvaro
