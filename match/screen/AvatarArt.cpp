/*
 * Builds an avatar's picture from child sprites placed by the measures in its `AvatarDef`.
 * `AvatarParts` computes the layout without touching any object, and `DressAvatar` turns it into
 * one child object per part. The head gets its place, scale and order here but no sprite, so that
 * has to be set separately on "Art/Head".
 */
#include "match/screen/AvatarArt.h"

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"

namespace zelvaro {
namespace {

constexpr float kHeadArtHeight = 264;
constexpr float kBodyScaleX = 0.30f;  // the body is drawn narrower and squatter than its art
constexpr float kBodyScaleY = 0.24f;
constexpr int kHeadOrder = 20;

}  // namespace

float HeadArtScale(const AvatarDef& def) {
  // With 100 art pixels to the unit, a radius of 0.66 gives 132 / 264 = 0.5, so the picture stands
  // 1.32 units high.
  return 2 * def.headRadius * 100 / kHeadArtHeight;
}

std::vector<AvatarPart> AvatarParts(const AvatarDef& def) {
  const float feet = def.bodyOffsetY - def.bodyHalfHeight;
  const Vector2 body{kBodyScaleX, kBodyScaleY};
  // Pivots in the art's reference pixels above the feet, at the art's own size.
  auto at = [&](float x, float y) { return Vector2{x * body.x / 100, feet + y * body.y / 100}; };
  // Left and right parts mirror around x = 0; the left boot, for example, lies at -18 * 0.30 / 100
  // = -0.054.
  std::vector<AvatarPart> parts{
      {"BootLeft", at(-18, 7), body, 1},
      {"BootRight", at(18, 7), body, 1},
      {"LegLeft", at(-14, 100), body, 0},
      {"LegRight", at(14, 100), body, 0},
      {"Shorts", at(0, 140), body, 2},
      {"ShortsPattern", at(0, 140), body, 3, true},
      {"BodySleeveLeft", at(-52, 250), body, 4, true},
      {"BodySleeveRight", at(52, 250), body, 4, true},
      {"BodyMid", at(0, 196), body, 5, true},
  };
  const float head = HeadArtScale(def);
  parts.push_back({"Head", {0, def.headOffsetY}, {head, head}, kHeadOrder});
  return parts;
}

std::string HeadSpriteName(std::string_view cardKey, std::string_view expression) {
  return std::string(cardKey) + "_" + std::string(expression);
}

GameObject* DressAvatar(GameObject& avatar, const AvatarDef& def, bool facingLeft) {
  // A repeated call returns the existing art unchanged, even when `def` or `facingLeft` differs.
  if (GameObject* dressed = avatar.FindChild("Art")) return dressed;
  const SpriteAtlas& atlas = avatar.app().Service<SpriteAtlas>();
  GameObject* art = GameObject::Create("Art", &avatar);
  for (const AvatarPart& part : AvatarParts(def)) {
    GameObject* piece = GameObject::Create(part.name, art);
    // `flipX` mirrors only the image within each sprite, so the offset is negated too, or the
    // parts would keep their unmirrored places.
    piece->transform().localPosition = {facingLeft ? -part.position.x : part.position.x,
                                        part.position.y, 0};
    piece->transform().localScale = {part.scale.x, part.scale.y, 1};
    auto* renderer = piece->AddComponent<SpriteRenderer>();
    if (part.name != "Head") renderer->sprite = atlas.Get(part.name);
    renderer->flipX = facingLeft;
    renderer->sortingOrder = part.order;
  }
  return art;
}

}  // namespace zelvaro
