// Stand-in while engine/art has no atlas: never loaded, untextured sprites of the default size.
#include "engine/art/SpriteAtlas.h"

namespace zelvaro {

struct SpriteAtlas::State {};

SpriteAtlas::SpriteAtlas() : state_(std::make_unique<State>()) {}
SpriteAtlas::~SpriteAtlas() = default;

Result<void> SpriteAtlas::Load(const std::filesystem::path&, float, TextureStore&) {
  return MakeError("no sprite atlas in this build");
}
bool SpriteAtlas::loaded() const { return false; }
Sprite SpriteAtlas::Get(std::string_view name) const {
  Sprite sprite;
  sprite.name = std::string(name);
  return sprite;
}
bool SpriteAtlas::Has(std::string_view) const { return false; }
std::vector<std::string> SpriteAtlas::names() const { return {}; }
float SpriteAtlas::scale() const { return 1; }
std::vector<TextureId> SpriteAtlas::pages() const { return {}; }

}  // namespace zelvaro
