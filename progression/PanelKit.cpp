/*
 * Turns the theme into a PanelLook, builds the shared widgets from it and writes view values into
 * them. Box and PressButton fall back to flat theme colours when the atlas lacks their sprite. The
 * setters compare before writing, so binders can call them every frame. OpenPanel prepares a
 * panel's first step and then runs the rest of the motion as a coroutine on the caller's
 * behaviour.
 */
#include "progression/PanelKit.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "engine/Easing.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/art/Theme.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetKit.h"
#include "progression/rules/CardCatalogue.h"

namespace zelvaro {

namespace {

constexpr float kOpenSeconds = 0.25f;
constexpr float kOpenFromScale = 0.9f;
constexpr float kSmallestText = 14;

GameObject* Placed(GameObject& parent, std::string name, const Spot& spot) {
  return ui::CreateWidget(std::move(name), parent, spot.anchor, spot.position, spot.size);
}

// A button's tint multiplies its art: this one turns the fill into the theme's pressed colour.
Color TintTowards(Color fill, Color target) {
  // Divides target by fill because the tint is multiplied in: a fill of 0.8 and a target of 0.6
  // give 0.75. A channel at or below 0.01 gets 1, since dividing by it would give a huge or
  // infinite tint.
  auto ratio = [](float to, float from) { return from > 0.01f ? to / from : 1.0f; };
  return {ratio(target.r, fill.r), ratio(target.g, fill.g), ratio(target.b, fill.b), 1};
}

}  // namespace

PanelLook PanelLookFrom(const Theme& theme) {
  PanelLook look;
  look.ground = theme.color("stand");
  look.panel = theme.color("panel");
  look.panelEdge = theme.color("panel_edge");
  look.panelText = theme.color("panel_text");
  look.primary = theme.color("button_primary");
  look.primaryPressed = theme.color("button_primary_pressed");
  look.primaryText = theme.color("button_primary_text");
  look.secondary = theme.color("button_secondary");
  look.secondaryPressed = theme.color("button_secondary_pressed");
  look.secondaryText = theme.color("button_secondary_text");
  look.danger = theme.color("danger");
  look.notice = theme.color("notice");
  look.coin = theme.color("coin");
  look.gem = theme.color("gem");
  look.shade = theme.color("ink");
  // Replaces the ink colour's own alpha, so what lies behind a shade stays visible.
  look.shade.a = 0.6f;
  look.title = theme.text("title");
  look.button = theme.text("button");
  look.body = theme.text("body");
  look.small = theme.text("small");
  look.score = theme.text("score");
  return look;
}

// The anchor is the parent's top right corner, so cells step left as i grows: with width 230, gap
// 24 and right 60, cell 2 sits at -(60 + 2 * 254) = -568.
Spot FromRight(int i, float width, float height, float gap, float y, float right) {
  return {{1, 1}, {-(right + static_cast<float>(i) * (width + gap)), y}, {width, height}};
}

GameObject* Box(const PanelKit& kit, GameObject& parent, std::string name, Spot spot) {
  GameObject* box = Placed(parent, std::move(name), spot);
  // White leaves the sprite's own colours unchanged, as the image colour multiplies the art; the
  // theme colour serves when there is no sprite.
  Image* image = ui::AddImage(*box, kit.atlas.Has("panel") ? Color::White() : kit.look.panel);
  if (kit.atlas.Has("panel")) {
    image->sprite = kit.atlas.Get("panel");
    image->type = ImageType::Sliced;
  }
  box->AddComponent<CanvasGroup>();
  return box;
}

Image* Fill(GameObject& parent, std::string name, Spot spot, Color color) {
  Image* image = ui::AddImage(*Placed(parent, std::move(name), spot), color);
  image->raycastTarget = false;
  return image;
}

Text* Label(const PanelKit& kit, GameObject& parent, std::string name, Spot spot, TextStyle style,
            TextAnchor align, std::string text) {
  (void)kit;
  style.alignment = align;
  style.bestFit = true;
  style.bestFitMinSize = kSmallestText;
  return ui::AddText(*Placed(parent, std::move(name), spot), std::move(text), style);
}

Image* Picture(const PanelKit& kit, GameObject& parent, std::string name, std::string_view sprite,
               Spot spot) {
  Image* image = ui::AddImage(*Placed(parent, std::move(name), spot), Color::White());
  image->sprite = kit.atlas.Get(sprite);
  image->preserveAspect = true;
  image->raycastTarget = false;
  return image;
}

Button* PressButton(const PanelKit& kit, GameObject& parent, std::string name,
                    std::string_view label, Spot spot, ButtonKind kind,
                    std::function<void()> onClick) {
  const bool primary = kind == ButtonKind::Primary;
  const char* sprite = primary ? "button_primary" : "button_secondary";
  const Color fill = primary ? kit.look.primary : kit.look.secondary;
  GameObject* object = Placed(parent, std::move(name), spot);
  Image* image = ui::AddImage(*object, kit.atlas.Has(sprite) ? Color::White() : fill);
  if (kit.atlas.Has(sprite)) {
    image->sprite = kit.atlas.Get(sprite);
    image->type = ImageType::Sliced;
  }
  auto* button = object->AddComponent<Button>();
  button->targetGraphic = image;
  button->pressedColor = TintTowards(fill, primary ? kit.look.primaryPressed : kit.look.secondaryPressed);
  TextStyle style = kit.look.button;
  style.color = primary ? kit.look.primaryText : kit.look.secondaryText;
  // The label is 24 smaller than the button each way. Anchor and pivot at 0.55 split the vertical
  // 24 into 13.2 below and 10.8 above, which lifts the text slightly.
  Label(kit, *object, "Label", {{0.5f, 0.55f}, {0, 0}, {spot.size.x - 24, spot.size.y - 24}}, style,
        TextAnchor::MiddleCenter, std::string(label));
  if (onClick) button->onClick.Subscribe(std::move(onClick));
  return button;
}

Button* MakePressable(GameObject& object, std::function<void()> onClick) {
  // Keeps an image the object already has, such as a box or a shade, and adds an invisible one
  // otherwise. raycastTarget is set in both cases because Fill and Picture switch it off.
  Image* area = object.GetComponent<Image>();
  if (area == nullptr) area = ui::AddImage(object, Color{1, 1, 1, 0});
  area->raycastTarget = true;
  auto* button = object.AddComponent<Button>();
  button->targetGraphic = area;
  button->onClick.Subscribe(std::move(onClick));
  return button;
}

BarWidgets MakeBar(const PanelKit& kit, GameObject& parent, std::string name, Spot spot) {
  BarWidgets bar;
  bar.root = Placed(parent, std::move(name), spot);
  ui::AddImage(*bar.root, kit.look.panelEdge)->raycastTarget = false;
  GameObject* fill = ui::CreateStretched("Fill", *bar.root, 4);
  bar.fill = ui::AddImage(*fill, kBlue);
  bar.fill->type = ImageType::Filled;
  bar.fill->fillMethod = FillMethod::Horizontal;
  bar.fill->fillOrigin = 1;  // fills from the right: the start side of a row
  bar.fill->raycastTarget = false;
  TextStyle style = kit.look.small;
  style.outlineWidth = 2;
  style.outlineColor = kit.look.panelEdge;
  bar.text = Label(kit, *bar.root, "Text", {{0.5f, 0.5f}, {0, 0}, {spot.size.x - 8, spot.size.y}},
                   style);
  bar.ready = &Picture(kit, *bar.root, "Ready", "badge",
                       {{0, 0.5f}, {0, 0}, {spot.size.y * 1.3f, spot.size.y * 1.3f}})
                    ->gameObject();
  return bar;
}

void ShowBar(const BarWidgets& bar, const BarField& field) {
  SetShown(bar.root, field.active);
  if (!field.active) return;
  // A maximum of 0 or less gives an empty bar instead of a division by zero, and a surplus is
  // capped: 3 of 10 fills 0.3, 12 of 10 fills 1.
  const float amount = field.max > 0 ? std::min(field.value / field.max, 1.0f) : 0.0f;
  if (bar.fill->fillAmount != amount) bar.fill->fillAmount = amount;
  if (!(bar.fill->color == field.fill)) bar.fill->color = field.fill;
  SetText(bar.text, field.text);
  SetShown(bar.ready, field.readyMarker);
}

void SetText(Text* text, std::string_view value) {
  if (text != nullptr && text->text != value) text->text.assign(value);
}

void SetTextColor(Text* text, Color color) {
  if (text != nullptr && !(text->style.color == color)) text->style.color = color;
}

void SetShown(GameObject* object, bool shown) {
  // Compares the object's own flag, not whether its parents are shown, so a child under a hidden
  // panel still gets its right state.
  if (object != nullptr && object->activeSelf() != shown) object->SetActive(shown);
}

void SetSprite(const SpriteAtlas& atlas, Image* image, std::string_view sprite) {
  if (image == nullptr || image->sprite.name == sprite) return;
  image->sprite = atlas.Get(sprite);
}

const std::string& FrameSprite(int frameIndex) {
  // Static because the function returns a reference. Index 1 gives the rare frame; -1 or 3 falls
  // back to common.
  static const std::string kFrames[] = {"card_frame_common", "card_frame_rare", "card_frame_epic"};
  return kFrames[frameIndex >= 0 && frameIndex < 3 ? frameIndex : 0];
}

std::string HeadSprite(const HeadPicture& head) {
  // The order matters: none wins over evolved, and evolved over index. An index outside the key
  // table falls back to the first head.
  if (head.none) return "";
  if (head.evolved) return std::string(rules::kEvolutionHeadKey) + "_idle";
  const int index = head.index >= 0 && head.index < rules::kHeadCount ? head.index : 0;
  return std::string(rules::kHeadKeys[index]) + "_idle";
}

std::string ChestSprite(int stars, bool open) {
  // Values outside 1 to 4 become 1, which covers the 0 stars a slot view starts with: 3 opened
  // gives "chest_3_open", 0 closed gives "chest_1".
  const int kind = stars >= 1 && stars <= 4 ? stars : 1;
  return "chest_" + std::to_string(kind) + (open ? "_open" : "");
}

std::string EmblemSprite(int league) {
  return "league_emblem_" + std::to_string(league >= 1 && league <= 4 ? league : 1);
}

namespace {

void ShowOpening(GameObject& panel, CanvasGroup& group, float t) {
  // The ease-out is fast at first: at t = 0.5 eased is 0.75, so the scale is 0.9 + 0.1 * 0.75 =
  // 0.975 and alpha is 0.75.
  const float eased = Evaluate(Ease::OutQuad, t);
  const float scale = kOpenFromScale + (1 - kOpenFromScale) * eased;
  panel.transform().localScale = {scale, scale, 1};
  group.alpha = eased;
}

// On unscaled time: a panel opened while the game's time stands still (the level-up panel
// holds it) still opens.
Routine OpenMotion(GameObject* panel, CanvasGroup* group) {
  // The raw pointers are used across frames, so panel and group must outlive the motion.
  for (float elapsed = 0; elapsed < kOpenSeconds; elapsed += Time::unscaledDeltaTime()) {
    ShowOpening(*panel, *group, elapsed / kOpenSeconds);
    co_await NextFrame();
  }
  // Frames seldom land on 0.25 s: at 0.1 s each, the loop last draws 0.2 s, so this line brings
  // the panel to full size and opacity.
  ShowOpening(*panel, *group, 1);
}

}  // namespace

// Each call starts a new motion, so a binder calls it when a panel becomes shown, not on every
// frame.
void OpenPanel(Behaviour& runner, GameObject& panel) {
  panel.SetActive(true);
  auto* group = panel.GetComponent<CanvasGroup>();
  if (group == nullptr) group = panel.AddComponent<CanvasGroup>();
  // Applied before the coroutine starts, so the panel is not seen at full size first.
  ShowOpening(panel, *group, 0);
  runner.StartCoroutine(OpenMotion(&panel, group));
}

}  // namespace zelvaro
