/*
 * Builds two mirrored player blocks and the waiting panel as canvas widgets, then hands their
 * texts and images to a manager_online3, which fills them in. Block lays out one side from the
 * small helpers above it, and BuildPrematchHeader joins the parts. The component's object is
 * switched on last, after every reference is set.
 */
#include "match/screen/PrematchHeader.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/art/Theme.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/screen/manager_online3.h"

namespace zelvaro {
namespace {

constexpr float kEdge = 40;         // reference pixels from the canvas's side edges
constexpr float kBlockWidth = 700;  // each player's block, up to the score board
constexpr float kBlockHeight = 130;

GameObject* Widget(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position,
                   Vector2 size) {
  GameObject* object = GameObject::Create(name, &parent);
  RectTransform::Of(*object).Place(anchor, position, size);
  return object;
}

Image* Picture(GameObject& object, const Sprite& sprite, Color color = Color::White()) {
  auto* image = object.AddComponent<Image>();
  image->sprite = sprite;
  image->color = color;
  // A sprite with a border is drawn sliced and may stretch to its widget; one without keeps its
  // proportions.
  image->preserveAspect = sprite.border.empty();
  image->type = sprite.border.empty() ? ImageType::Simple : ImageType::Sliced;
  image->raycastTarget = false;
  return image;
}

Text* Label(GameObject& object, TextStyle style, TextAnchor alignment) {
  auto* text = object.AddComponent<Text>();
  // The style is a by-value copy, so these changes do not touch the theme. Best fit lets a long
  // name shrink, down to size 22.
  style.alignment = alignment;
  style.bestFit = true;
  style.bestFitMinSize = 22;
  text->style = style;
  return text;
}

struct PlayerBlock {
  Text* name;
  Text* cups;
  Image* emblem;
};

// One player's block: the emblem at the outer edge, the name beside it, the cup badge (icon on
// the label's right, as Persian reads) towards the score board. `right` is the own block.
PlayerBlock Block(GameObject& canvas, const Theme& theme, const SpriteAtlas& atlas, bool right) {
  // The same offsets serve both sides: the own block is anchored at x 1 and moved by -40, the
  // opponent's at x 0 and moved by +40.
  const float side = right ? 1 : 0;
  const float inwards = right ? -1 : 1;
  GameObject* block = Widget(canvas, right ? "HeaderOwn" : "HeaderOpponent", {side, 1},
                             {inwards * kEdge, -34}, {kBlockWidth, kBlockHeight});
  Image* back = Picture(*block, atlas.Get("panel"));
  // Set outright because the back has to fill the whole 700 x 130 block, whatever Picture chose
  // from the sprite's border.
  back->type = ImageType::Sliced;
  back->preserveAspect = false;
  GameObject* emblem = Widget(*block, "LeagueEmblem", {side, 0.5f}, {inwards * 14, 0}, {96, 110});
  GameObject* name = Widget(*block, "Username", {side, 0.5f}, {inwards * 126, 0}, {360, 90});
  // Anchored at the block's other edge with the offset's sign turned: the own badge sits at x 0,
  // moved by +18.
  GameObject* badge = Widget(*block, "CupBadge", {1 - side, 0.5f}, {-inwards * 18, 0}, {176, 80});
  Picture(*Widget(*badge, "Cup", {1, 0.5f}, {0, 0}, {72, 72}), atlas.Get("cup"));
  // The text must stay a direct child of the badge, because manager_online3 hides the badge
  // through the text's parent. Icon and number take 72 + 100 of the 176 units of width.
  GameObject* cups = Widget(*badge, "Cups", {0, 0.5f}, {0, 0}, {100, 80});
  return {Label(*name, theme.text("button"), right ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft),
          Label(*cups, theme.text("button"), TextAnchor::MiddleRight),
          Picture(*emblem, atlas.Get("league_emblem_1"))};
}

}  // namespace

void BuildPrematchHeader(GameObject& canvas, const Theme& theme, const SpriteAtlas& atlas) {
  // Wired while inactive, so that its first refresh sees every widget.
  GameObject* holder = GameObject::Create("manager_online3", canvas.scene());
  holder->SetActive(false);
  auto* overlay = holder->AddComponent<manager_online3>();
  const PlayerBlock own = Block(canvas, theme, atlas, true);
  const PlayerBlock opponent = Block(canvas, theme, atlas, false);
  overlay->username1 = own.name;
  overlay->username2 = opponent.name;
  overlay->cup1 = own.cups;
  overlay->cup2 = opponent.cups;
  // The own emblem comes first: SetLeagueVisual uses index 0 for the own player and 1 for the
  // opponent.
  overlay->lige_image = {own.emblem, opponent.emblem};
  for (int league = 1; league <= 4; ++league) {
    // Pushed in league order, as the emblem is later looked up at league - 1, so league 3 is index
    // 2.
    overlay->lige_sprite.push_back(atlas.Get("league_emblem_" + std::to_string(league)));
  }

  GameObject* panel = Widget(canvas, "PregamePanel", {0.5f, 0.5f}, {0, 150}, {760, 300});
  Picture(*panel, atlas.Get("panel"));
  Label(*Widget(*panel, "PregameTitle", {0.5f, 1}, {0, -30}, {680, 100}), theme.text("title"),
        TextAnchor::MiddleCenter)
      ->text = "در انتظار حریف...";
  TextStyle countdown = theme.text("score");
  countdown.size = 120;
  overlay->pregameCountdownText =
      Label(*Widget(*panel, "PregameCountdown", {0.5f, 0}, {0, 30}, {400, 150}), countdown,
            TextAnchor::MiddleCenter);
  overlay->pregamePanel = panel;
  // Hidden before the holder is switched on, so that the component's own refresh has the last word
  // on whether the panel shows.
  panel->SetActive(false);
  holder->SetActive(true);
}

}  // namespace zelvaro
