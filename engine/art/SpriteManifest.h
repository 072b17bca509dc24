#pragma once

// What a picture file cannot say about itself, per sprite name, from the art folder's
// sprites.json: {"sprites": {"panel": {"pivot": [0.5, 0.5], "border": [l, r, b, t],
// "detail": 1}}}. Pivot in fractions of the size (y up), border in reference pixels (nine-slice),
// detail the raster density relative to the atlas scale (below 1 for smooth pictures drawn large,
// such as the sky gradient). Names the manifest does not list take the defaults.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "common/base/Result.h"
#include "common/base/Vector.h"
#include "engine/render/Sprite.h"

namespace zelvaro {

struct SpriteSettings {
  Vector2 pivot{0.5f, 0.5f};
  SpriteBorder border;
  float detail = 1;
};

class SpriteManifest {
 public:
  static Result<SpriteManifest> FromJson(std::string_view text);
  // A missing file is an empty manifest; an unreadable one an error.
  static Result<SpriteManifest> Load(const std::filesystem::path& file);
  SpriteSettings For(std::string_view name) const;
  const std::map<std::string, SpriteSettings, std::less<>>& entries() const { return entries_; }

 private:
  std::map<std::string, SpriteSettings, std::less<>> entries_;
};

}  // namespace zelvaro
