/*
 * Lays out a row of emote buttons beside the move pad and fills in each emote's bubble for both
 * sides. The buttons are created here, while the bubbles are looked up by name in the canvas and
 * skipped when absent. A press passes the emote's name to the handler.
 */
#include "match/screen/EmoteView.h"

#include <string>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/find.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "match/EmoteSet.h"
#include "match/screen/PlayerButtonsHandler.h"

namespace zelvaro {
namespace {

constexpr float kEdge = 40;  // from the canvas's bottom, as the move pad
constexpr Vector2 kButton{120, 124};
constexpr float kButtonGap = 20;
constexpr Vector2 kBubble{220, 200};
constexpr Vector2 kBubbleAt{520, -230};  // from the top corner of its side

Image* Picture(GameObject& object, const Sprite& sprite) {
  auto* image = object.AddComponent<Image>();
  image->sprite = sprite;
  image->preserveAspect = true;
  // These pictures are decoration and take no part in hit testing, so a touch on an icon reaches
  // the button frame beneath it.
  image->raycastTarget = false;
  return image;
}

void Bubble(GameObject& canvas, const SpriteAtlas& atlas, const std::string& emote, bool right) {
  const std::string name = emote + (right ? "_pl1" : "_pl2");
  GameObject* bubble = find::name(&canvas, name);
  if (bubble == nullptr) return;
  // The x offset runs inward from the side's own edge, hence -520 from the right and 520 from the
  // left.
  RectTransform::Of(*bubble).Place({right ? 1.0f : 0.0f, 1}, {right ? -kBubbleAt.x : kBubbleAt.x, kBubbleAt.y},
                                   kBubble);
  Picture(*bubble, atlas.Get("emote_bubble"));
  GameObject* face = GameObject::Create(name + "_face", bubble);
  RectTransform::Of(*face).Place({0.5f, 0.5f}, {0, 14}, {124, 124});
  Picture(*face, atlas.Get(emote));
}

}  // namespace

void BuildEmoteView(GameObject& canvas, PlayerButtonsHandler& handler, float padRight) {
  const SpriteAtlas& atlas = canvas.app().Service<SpriteAtlas>();
  // The first button starts 40 past the pad and each later one 140 further on: with `padRight` at
  // 300, at 340, then 480.
  float x = padRight + 2 * kButtonGap;
  for (const EmoteKind& emote : kEmotes) {
    const std::string name(emote.name);
    GameObject* button = GameObject::Create(name + "_button", &canvas);
    RectTransform::Of(*button).Place({0, 0}, {x, kEdge}, kButton);
    auto* frame = button->AddComponent<Image>();
    frame->sprite = atlas.Get("emote_button");
    frame->preserveAspect = true;
    GameObject* icon = GameObject::Create(name + "_icon", button);
    RectTransform::Of(*icon).Place({0.5f, 0.5f}, {0, 4}, {84, 84});
    Picture(*icon, atlas.Get(name));
    auto* press = button->AddComponent<Button>();
    press->targetGraphic = frame;
    // `name` is copied because it ends with this pass of the loop; `handler` is held by reference
    // and must outlive the button's callback.
    press->onClick.Subscribe([&handler, name] { handler.OnEmoteButton(name); });
    x += kButton.x + kButtonGap;

    Bubble(canvas, atlas, name, true);
    Bubble(canvas, atlas, name, false);
  }
}

}  // namespace zelvaro
