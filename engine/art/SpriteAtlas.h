#pragma once

// The game's art as sprites: every SVG of the art folder rasterised once, at the scale the
// window needs, into atlas pages (textures). Per App (App::Service<SpriteAtlas>()). Until Load
// runs (headless runs never load it), Get answers untextured sprites of the default size, so
// layout and hit testing work without pixels. A name that is missing or whose file is broken
// answers a visible placeholder sprite and logs once per name.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/base/Result.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureStore.h"

namespace zelvaro {

class SpriteAtlas {
 public:
  // scale: device pixels per reference pixel (the canvas's fit times the screen's density).
  // Fails only when the folder cannot be read; broken files become placeholders. The palette is
  // the folder's parent's palette.json. A second Load replaces the first one's pages, destroying
  // them in the store the first was given (which must still live).
  Result<void> Load(const std::filesystem::path& art_directory, float scale, TextureStore& textures);
  bool loaded() const;
  // Main thread only (it remembers which missing names it has logged).
  Sprite Get(std::string_view name) const;
  // True when the name has art of its own (a broken or missing one answers the placeholder).
  bool Has(std::string_view name) const;
  std::vector<std::string> names() const;  // sorted
  float scale() const;
  // Atlas pages made by the last Load (textures of the store it was given).
  std::vector<TextureId> pages() const;

  SpriteAtlas();
  ~SpriteAtlas();
  SpriteAtlas(const SpriteAtlas&) = delete;
  SpriteAtlas& operator=(const SpriteAtlas&) = delete;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zelvaro
