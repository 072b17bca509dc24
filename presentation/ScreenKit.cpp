/*
 * Builds the widgets of the game's screens from the ui helpers, with sprites from the atlas and
 * colours and text styles from the look copied at construction. BuildCanvas makes the root object
 * that can serve as parent for the rest, and panels can be parents in turn. The builders of single
 * widgets return the object or component they made, so the caller can wire it up. Inside, Art
 * chooses between sprite and plain colour, and Styled prepares the text of captions, labels and
 * fields.
 */
#include "presentation/ScreenKit.h"

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/art/Theme.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetKit.h"
#include "presentation/camresoulotion.h"

namespace zelvaro {

namespace {

// The stadium's layers, from the bottom of the canvas (reference pixels).
constexpr float kTileWidth = 740;
// Upper edges of the bands: pitch 0 to 400, boards 400 to 480 (80 high), stand 480 to 780 (300
// high). Above 780 the sky stays in view.
constexpr float kPitchTop = 400, kBoardsTop = 480, kStandTop = 780;
constexpr float kFieldInset = 18;
// Each tile reaches a little under the next, so no sky shows through at fractional scales.
constexpr float kSeamOverlap = 2;

// Changes its own copy, so the look's style stays as the theme gave it. Text too wide for its box
// shrinks instead of wrapping, down to size 18 at the least.
TextStyle Styled(TextStyle style, Color color, TextAnchor alignment) {
  style.color = color;
  style.alignment = alignment;
  style.wrap = false;
  style.bestFit = true;
  style.bestFitMinSize = 18;
  return style;
}

// A button's tint multiplies its fill: this one turns the fill into the pressed colour.
Color TintTowards(Color fill, Color target) {
  // Each channel is target over fill: from 0.5 to 0.4 the factor is 0.8, and 0.5 x 0.8 is 0.4. A
  // fill channel of 0.01 or less keeps the factor 1, which avoids a division by zero or a huge
  // factor.
  auto ratio = [](float to, float from) { return from > 0.01f ? to / from : 1.0f; };
  return {ratio(target.r, fill.r), ratio(target.g, fill.g), ratio(target.b, fill.b), 1};
}

Image* Picture(GameObject& parent, const SpriteAtlas& atlas, const char* sprite, Vector2 position,
               Vector2 size) {
  // Anchor and pivot are the lower left corner, so position is where the picture's own lower left
  // corner goes.
  GameObject* object = ui::CreateWidget(sprite, parent, {0, 0}, position, size);
  Image* image = ui::AddImage(*object, Color::White());
  image->sprite = atlas.Get(sprite);
  image->raycastTarget = false;
  return image;
}

}  // namespace

ScreenLook ScreenLookFrom(const Theme& theme) {
  ScreenLook look;
  look.panel = theme.color("panel");
  look.panelEdge = theme.color("panel_edge");
  look.panelText = theme.color("panel_text");
  look.stand = theme.color("stand");
  look.notice = theme.color("notice");
  look.danger = theme.color("danger");
  look.coin = theme.color("coin");
  look.gem = theme.color("gem");
  look.primary = theme.color("button_primary");
  look.primaryPressed = theme.color("button_primary_pressed");
  look.primaryText = theme.color("button_primary_text");
  look.secondary = theme.color("button_secondary");
  look.secondaryPressed = theme.color("button_secondary_pressed");
  look.secondaryText = theme.color("button_secondary_text");
  look.title = theme.text("title");
  look.button = theme.text("button");
  look.body = theme.text("body");
  look.small = theme.text("small");
  look.buttonHeight = theme.metric("hit_icon");
  return look;
}

// The look is a copy, so a later change of the theme does not reach this kit. The atlas is held by
// reference and has to outlive it.
ScreenKit::ScreenKit(App& app)
    : atlas_(app.Service<SpriteAtlas>()), look_(ScreenLookFrom(app.Service<Theme>())) {}

GameObject& ScreenKit::BuildCanvas(Scene& scene) {
  GameObject* eye = GameObject::Create("Main Camera", scene);
  eye->tag = "MainCamera";
  auto* camera = eye->AddComponent<Camera>();
  // Added after the Camera, because its Awake looks for one on the same object.
  eye->AddComponent<camresoulotion>();
  GameObject* root = GameObject::Create("Canvas", scene);
  RectTransform::Of(*root);
  root->AddComponent<Canvas>()->worldCamera = camera;
  return *root;
}

Image* ScreenKit::Art(GameObject& object, const char* sprite, Color fill) const {
  if (!atlas_.Has(sprite)) return ui::AddImage(object, fill);
  // White leaves the sprite's own colours unchanged; fill counts only when the atlas lacks the
  // sprite. Sliced keeps the corners undistorted when the widget is stretched.
  Image* image = ui::AddImage(object, Color::White());
  image->sprite = atlas_.Get(sprite);
  image->type = ImageType::Sliced;
  return image;
}

void ScreenKit::Backdrop(GameObject& canvas) const {
  GameObject* backdrop = ui::CreateStretched("Backdrop", canvas);
  // The camera only clears depth (its fitting draws the bars): the ground under the art.
  ui::AddImage(*backdrop, look_.stand)->raycastTarget = false;
  Picture(*backdrop, atlas_, "sky", {0, 0}, {Canvas::kReferenceWidth, Canvas::kReferenceHeight});
  for (int tile = 0; tile < 3; ++tile) {
    // Tiles start at 0, 740 and 1480. Three times 740 is 2220, the reference width, so only the
    // last tile's overlap of 2 passes the edge.
    const float x = tile * kTileWidth;
    Picture(*backdrop, atlas_, "stand_crowd", {x, kBoardsTop},
            {kTileWidth + kSeamOverlap, kStandTop - kBoardsTop});
    Picture(*backdrop, atlas_, "boards", {x, kPitchTop},
            {kTileWidth + kSeamOverlap, kBoardsTop - kPitchTop});
    Picture(*backdrop, atlas_, "pitch", {x, 0}, {kTileWidth + kSeamOverlap, kPitchTop});
  }
}

GameObject* ScreenKit::Panel(GameObject& parent, std::string name, Vector2 anchor, Vector2 position,
                             Vector2 size, bool shown) const {
  GameObject* panel = ui::CreateWidget(std::move(name), parent, anchor, position, size);
  Art(*panel, "panel", look_.panel);
  panel->SetActive(shown);
  return panel;
}

Text* ScreenKit::Caption(GameObject& parent, std::string name, std::string text,
                         const TextStyle& style, Color color, Vector2 anchor, Vector2 position,
                         Vector2 size, TextAnchor alignment) const {
  GameObject* object = ui::CreateWidget(std::move(name), parent, anchor, position, size);
  return ui::AddText(*object, std::move(text), Styled(style, color, alignment));
}

Button* ScreenKit::AddButton(GameObject& parent, std::string name, const std::string& label,
                             ButtonKind kind, Vector2 anchor, Vector2 position,
                             Vector2 size) const {
  const bool primary = kind == ButtonKind::Primary;
  const Color fill = primary ? look_.primary : look_.secondary;
  GameObject* object = ui::CreateWidget(name, parent, anchor, position, size);
  Image* image = Art(*object, primary ? "button_primary" : "button_secondary", fill);
  auto* button = object->AddComponent<Button>();
  button->targetGraphic = image;
  // Worked out from the theme's fill even when a sprite is drawn, so the pressed colour is exact
  // where the art has that fill colour.
  button->pressedColor = TintTowards(fill, primary ? look_.primaryPressed : look_.secondaryPressed);
  GameObject* label_object = ui::CreateStretched(name + "Label", *object, 12);
  ui::AddText(*label_object, label,
              Styled(look_.button, primary ? look_.primaryText : look_.secondaryText,
                     TextAnchor::MiddleCenter));
  return button;
}

InputField* ScreenKit::Field(GameObject& parent, std::string name, const std::string& hint,
                             bool password, Vector2 anchor, Vector2 position, Vector2 size) const {
  GameObject* object = ui::CreateWidget(name, parent, anchor, position, size);
  ui::AddImage(*object, look_.panelEdge);
  auto* field = object->AddComponent<InputField>();
  field->contentType = password ? InputContentType::Password : InputContentType::Standard;
  field->characterLimit = 32;
  // Text and hint get the same inset and alignment, so the hint stands where the typed text will
  // appear.
  GameObject* text = ui::CreateStretched(name + "Text", *object, kFieldInset);
  field->textComponent =
      ui::AddText(*text, "", Styled(look_.body, look_.panelText, TextAnchor::MiddleRight));
  GameObject* placeholder = ui::CreateStretched(name + "Hint", *object, kFieldInset);
  Color faded = look_.panelText;
  faded.a = 0.5f;
  field->placeholder =
      ui::AddText(*placeholder, hint, Styled(look_.body, faded, TextAnchor::MiddleRight));
  return field;
}

Slider* ScreenKit::Bar(GameObject& parent, std::string name, Vector2 anchor, Vector2 position,
                       Vector2 size) const {
  GameObject* object = ui::CreateWidget(name, parent, anchor, position, size);
  ui::AddImage(*object, look_.panelEdge)->raycastTarget = false;
  auto* slider = object->AddComponent<Slider>();
  slider->minValue = 0;
  slider->maxValue = 100;
  // The bar only shows progress: code sets the value and the player cannot drag it. At 25 the
  // right-hand quarter of the area is filled.
  slider->interactable = false;
  slider->direction = SliderDirection::RightToLeft;
  GameObject* area = ui::CreateStretched("FillArea", *object, 6);
  GameObject* fill = ui::CreateStretched("Fill", *area);
  ui::AddImage(*fill, look_.primary)->raycastTarget = false;
  // The slider drives this rectangle, so the margin of 6 sits on its parent FillArea, where a
  // changing value leaves it alone.
  slider->fillRect = &RectTransform::Of(*fill);
  slider->SetValueWithoutNotify(0);
  return slider;
}

GameObject* ScreenKit::Notice(GameObject& parent, std::string name, const std::string& text,
                              Vector2 anchor, Vector2 position, Vector2 size, bool danger) const {
  GameObject* notice = ui::CreateWidget(name, parent, anchor, position, size);
  ui::AddImage(*notice, danger ? look_.danger : look_.notice);
  // Centred and 40 x 16 smaller than the strip, which leaves 20 at each side and 8 above and
  // below: a 600 x 80 strip holds a 560 x 64 caption.
  Caption(*notice, name + "Text", text, look_.body, danger ? look_.panelText : look_.panelEdge,
          kMiddle, {0, 0}, {size.x - 40, size.y - 16});
  notice->SetActive(false);
  return notice;
}

}  // namespace zelvaro
