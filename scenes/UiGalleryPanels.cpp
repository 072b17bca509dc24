/*
 * Builds the widget gallery's panels and fills them with working sample widgets. BuildGalleryPanel
 * lays out a framed cell and gives it a child named "Body", which each filler looks up, so it has
 * to run before them. The toggle and slider filler returns its slider, which the radial filler
 * needs to keep its ring in step. Looks come from GalleryLook and pictures from SpriteAtlas. Live
 * parts react through lambdas that hold raw pointers or references to widgets, so those widgets
 * must live as long as the events they serve.
 */
#include "scenes/UiGalleryPanels.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/TouchArea.h"
#include "engine/ui/WidgetKit.h"

namespace zelvaro {

namespace {

// A button's fill, its pressed fill and its label's colour.
struct GalleryColors {
  // pressed is the colour wanted on screen, not a tint; TintTowards converts it for the button.
  Color fill, pressed, text;
};

// The grid, in reference pixels: cells from the upper right corner, below the title.
constexpr float kCellWidth = 520, kCellHeight = 300, kGap = 20, kMargin = 40, kTitleBand = 100;
constexpr float kEdge = 6, kCaptionHeight = 60;
constexpr Vector2 kUpperRight{1, 1};
constexpr Vector2 kCentre{0.5f, 0.5f};

// Shrunk to its box when it does not fit: a caption keeps one line however long its words.
TextStyle Fitted(TextStyle style) {
  style.bestFit = true;
  // The floor for shrinking: text still too long at 18 gets no smaller.
  style.bestFitMinSize = 18;
  return style;
}

// Takes the style by value, so the shared GalleryLook keeps its own colour and alignment.
TextStyle Styled(TextStyle style, Color color, TextAnchor alignment = TextAnchor::MiddleCenter) {
  style.color = color;
  style.alignment = alignment;
  return style;
}

// A button's tints multiply its fill: this one turns the fill into the theme's pressed colour.
Color TintTowards(Color fill, Color target) {
  // Each channel is target divided by fill: from 0.8 to 0.6 the tint is 0.75, and 0.8 * 0.75 gives
  // 0.6 again. A fill channel of 0.01 or less gets 1, which avoids dividing by almost zero; such a
  // channel stays dark under any moderate tint.
  auto ratio = [](float to, float from) { return from > 0.01f ? to / from : 1.0f; };
  return {ratio(target.r, fill.r), ratio(target.g, fill.g), ratio(target.b, fill.b), 1};
}

// The panel's area below its caption.
GameObject& Body(GameObject& panel) { return *panel.FindChild("Body"); }

// An image of the atlas's sprite (sliced) when the art has one, else of the plain colour.
Image* AddArt(GameObject& object, const SpriteAtlas& atlas, const char* sprite, Color fill) {
  if (!atlas.Has(sprite)) return ui::AddImage(object, fill);
  // White leaves the sprite's own colours unchanged, so fill has no effect on this path.
  Image* image = ui::AddImage(object, Color::White());
  image->sprite = atlas.Get(sprite);
  image->type = ImageType::Sliced;
  return image;
}

Button& MakeButton(GameObject& parent, const std::string& name, const std::string& label,
                   Vector2 position, const char* sprite, const GalleryColors& colors,
                   const GalleryLook& look, const SpriteAtlas& atlas) {
  GameObject* object = ui::CreateWidget(name, parent, {0.5f, 1}, position, {440, 64});
  Image* image = AddArt(*object, atlas, sprite, colors.fill);
  auto* button = object->AddComponent<Button>();
  button->targetGraphic = image;
  // The ratio is worked out from the plain fill even when a sprite is drawn in white. The art is
  // then scaled by that ratio and need not land exactly on the pressed colour.
  button->pressedColor = TintTowards(colors.fill, colors.pressed);
  ui::AddText(*ui::CreateStretched(name + "Label", *object), label,
              Styled(look.button, colors.text));
  return *button;
}

}  // namespace

// Offsets are negative because the cell hangs from the canvas's upper right corner. Column 1, row
// 1 gives x = -(40 + 540) = -580 and y = -(100 + 320) = -420.
GameObject* BuildGalleryPanel(GameObject& canvas, const GalleryLook& look, const std::string& name,
                              const std::string& caption, int column, int row, int rows) {
  Vector2 position{-(kMargin + column * (kCellWidth + kGap)),
                   -(kTitleBand + row * (kCellHeight + kGap))};
  // A panel over several rows also covers the gaps between them: two rows are 2 * 300 + 20 = 620
  // high.
  Vector2 size{kCellWidth, rows * kCellHeight + (rows - 1) * kGap};
  GameObject* panel = ui::CreateWidget(name, canvas, kUpperRight, position, size);
  // The frame is this full-size image; the fill on top is inset by kEdge and leaves a border of
  // that width.
  ui::AddImage(*panel, look.panelEdge);
  ui::AddImage(*ui::CreateStretched("Fill", *panel, kEdge), look.panel);
  GameObject* title = ui::CreateWidget("Caption", *panel, {0.5f, 1}, {0, -kEdge},
                                       {kCellWidth - 40, kCaptionHeight});
  ui::AddText(*title, caption, Fitted(Styled(look.body, look.panelText, TextAnchor::MiddleRight)));
  GameObject* body = ui::CreateStretched("Body", *panel, kEdge + 10);
  // The stretch above insets all four sides by 16. This widens only the top inset to 6 + 60 = 66,
  // exactly where the caption ends, and keeps 16 on the right. A one-row cell is left with 300 -
  // 66 - 16 = 218 of height.
  RectTransform::Of(*body).SetOffsetMax({-(kEdge + 10), -(kEdge + kCaptionHeight)});
  return panel;
}

// Buttons are 64 high and placed 70 apart, so the third ends at 146 + 64 = 210, within the 218 of
// a one-row cell.
void BuildButtonsPanel(GameObject& panel, const GalleryLook& look, const SpriteAtlas& atlas) {
  GameObject& body = Body(panel);
  const GalleryColors primary{look.primary, look.primaryPressed, look.primaryText};
  const GalleryColors secondary{look.secondary, look.secondaryPressed, look.secondaryText};
  MakeButton(body, "GalleryPrimaryButton", "بازی کن — Play", {0, -6}, "button_primary", primary,
             look, atlas);
  MakeButton(body, "GallerySecondaryButton", "دوستان 3 — Friends", {0, -76}, "button_secondary",
             secondary, look, atlas);
  Button& locked = MakeButton(body, "GalleryDisabledButton", "قفل — Locked", {0, -146},
                              "button_primary", primary, look, atlas);
  // Keeps the primary colours it was built with; only this flag stops it from reacting.
  locked.interactable = false;
}

// The returned slider belongs to its object in the panel. The caller passes it on to
// BuildRadialPanel and must not delete it.
Slider& BuildToggleSliderPanel(GameObject& panel, const GalleryLook& look) {
  GameObject& body = Body(panel);
  GameObject* toggle_object = ui::CreateWidget("GalleryToggle", body, {1, 1}, {-10, -10}, {64, 64});
  ui::AddImage(*toggle_object, look.panelEdge);
  auto* toggle = toggle_object->AddComponent<Toggle>();
  toggle->graphic = ui::AddImage(*ui::CreateStretched("Check", *toggle_object, 12), look.notice);
  // Sets the starting state without raising the toggle's change event.
  toggle->SetIsOnWithoutNotify(true);
  GameObject* toggle_label = ui::CreateWidget("ToggleLabel", body, {1, 1}, {-90, -10}, {380, 64});
  ui::AddText(*toggle_label, "صدا روشن — Sound on",
              Styled(look.body, look.panelText, TextAnchor::MiddleRight));

  GameObject* slider_object = ui::CreateWidget("GallerySlider", body, {0.5f, 0}, {0, 30}, {460, 40});
  ui::AddImage(*slider_object, look.panelEdge);
  auto* slider = slider_object->AddComponent<Slider>();
  slider->minValue = 0;
  slider->maxValue = 300;
  slider->wholeNumbers = true;
  // Values grow towards the left, so 120 of 300 fills 40 percent measured from the right.
  slider->direction = SliderDirection::RightToLeft;
  GameObject* fill = ui::CreateStretched("Fill", *slider_object);
  ui::AddImage(*fill, look.coin);
  slider->fillRect = &RectTransform::Of(*fill);
  GameObject* handle = ui::CreateWidget("Handle", *slider_object, kCentre, {0, 0}, {28, 0});
  ui::AddImage(*handle, look.panelText);
  slider->handleRect = &RectTransform::Of(*handle);
  GameObject* score = ui::CreateWidget("SliderLabel", body, {0.5f, 0}, {0, 80}, {460, 60});
  Text* score_text = ui::AddText(*score, "", Styled(look.body, look.panelText));
  // Whole numbers are switched on above, so the cast to int drops nothing.
  slider->onValueChanged.Subscribe([score_text](float value) {
    score_text->text = "امتیاز " + std::to_string(static_cast<int>(value)) + " از 300";
  });
  // Must follow the subscription: the label was created empty and gets its first words from this
  // change.
  slider->SetValue(120);
  return *slider;
}

void BuildRadialPanel(GameObject& panel, const GalleryLook& look, Slider& slider) {
  GameObject& body = Body(panel);
  GameObject* ring = ui::CreateWidget("GalleryRadialFill", body, kCentre, {0, 0}, {190, 190});
  ui::AddImage(*ring, look.panelEdge);
  Image* fill = ui::AddImage(*ui::CreateStretched("Fill", *ring, 8), look.coin);
  fill->type = ImageType::Filled;
  fill->fillMethod = FillMethod::Radial360;
  fill->fillOrigin = 2;
  fill->fillAmount = slider.normalizedValue();
  Text* percent = ui::AddText(*ui::CreateStretched("Percent", *ring), "",
                              Styled(look.button, look.panelText));
  // Ignores the event's value and reads the normalized one, so the ring works for any slider
  // range: 120 of 300 gives 0.4 and "40%". Rounding rather than cutting off makes 99.6 show as
  // 100. The slider is captured by reference and has to outlive its subscribers.
  auto show = [fill, percent, &slider](float) {
    fill->fillAmount = slider.normalizedValue();
    percent->text = std::to_string(static_cast<int>(std::lround(fill->fillAmount * 100))) + "%";
  };
  // The slider already has its value, and subscribing reports only later changes, so the first
  // display is made by hand.
  show(slider.value());
  slider.onValueChanged.Subscribe(show);
}

// The text is inset by a further 24 inside the art, which keeps the words off its border.
void BuildSlicedPanel(GameObject& panel, const GalleryLook& look, const SpriteAtlas& atlas) {
  GameObject* sliced = ui::CreateStretched("GallerySlicedPanel", Body(panel), 16);
  AddArt(*sliced, atlas, "panel", look.panelEdge);
  ui::AddText(*ui::CreateStretched("Coins", *sliced, 24), "۱۲۳ سکه — 123 coins",
              Fitted(Styled(look.title, look.panelText)));
}

void BuildInputsPanel(GameObject& panel, const GalleryLook& look) {
  GameObject& body = Body(panel);
  // Captures by reference, which works because the lambda is used only within this function. The
  // input field keeps pointers to both texts it makes: the typed one and the hint.
  auto field = [&](const std::string& name, const std::string& hint, float y,
                   InputContentType type) {
    GameObject* object = ui::CreateWidget(name, body, {0.5f, 1}, {0, y}, {460, 72});
    ui::AddImage(*object, look.panelEdge);
    auto* input = object->AddComponent<InputField>();
    input->contentType = type;
    input->characterLimit = 16;
    GameObject* shown = ui::CreateStretched("Text", *object, 10);
    input->textComponent = ui::AddText(*shown, "", Styled(look.body, look.panelText,
                                                          TextAnchor::MiddleRight));
    GameObject* hint_object = ui::CreateStretched("Placeholder", *object, 10);
    input->placeholder = ui::AddText(*hint_object, hint, Styled(look.small, look.panelText,
                                                                TextAnchor::MiddleRight));
    // Replaces the colour the style has just set with half-transparent white, so the hint stands
    // apart from typed text.
    input->placeholder->color = Color{1, 1, 1, 0.5f};
  };
  field("GalleryNameField", "نام کاربری — Username", -10, InputContentType::Standard);
  field("GalleryPasswordField", "رمز عبور — Password", -100, InputContentType::Password);
}

void BuildTextsPanel(GameObject& panel, const GalleryLook& look) {
  GameObject& body = Body(panel);
  // Pointers to the look's own styles avoid copies; the array does not outlive this call, so they
  // stay valid.
  const std::pair<const TextStyle*, const char*> samples[] = {
      {&look.title, "سطح 7 — Level 7"},
      {&look.body, "امتیاز 120 از 300"},
      {&look.small, "۱۲۳ سکه و 45 Gems"},
  };
  float y = 0;
  for (const auto& [style, words] : samples) {
    GameObject* line = ui::CreateWidget("Sample", body, {0.5f, 1}, {0, y}, {480, style->size + 16});
    ui::AddText(*line, words, Fitted(Styled(*style, look.panelText, TextAnchor::MiddleRight)));
    // The step is 4 more than the line's box: a style of size 40 takes a box of 56 and moves the
    // next line down by 60.
    y -= style->size + 20;
  }
}

void BuildScrollPanel(GameObject& panel, const GalleryLook& look) {
  GameObject* view = ui::CreateStretched("GalleryScrollList", Body(panel));
  ui::AddImage(*view, look.panelEdge);
  auto* scroll = view->AddComponent<ScrollRect>();
  constexpr float kRow = 80;
  GameObject* content = ui::CreateWidget("Content", *view, {0.5f, 1}, {0, 0}, {0, 20 * kRow});
  RectTransform& content_rect = RectTransform::Of(*content);
  // Anchored across the full width, the content's width of 0 means no difference from the view, so
  // it is as wide as the view and 20 * 80 = 1600 high.
  content_rect.anchorMin = {0, 1};
  content_rect.anchorMax = {1, 1};
  scroll->content = &content_rect;
  for (int i = 1; i <= 20; ++i) {
    std::string number = std::to_string(i);
    // Each row leaves 4 above and below within its 80: row 1 covers 4 to 76 and row 2 covers 84 to
    // 156.
    GameObject* row = ui::CreateWidget("GalleryRow" + number, *content, {0.5f, 1},
                                       {0, -(i - 1) * kRow - 4}, {440, kRow - 8});
    // Odd rows are secondary and even ones primary; the label below repeats the same test so its
    // text colour suits the fill.
    Image* image = ui::AddImage(*row, i % 2 ? look.secondary : look.primary);
    row->AddComponent<Button>()->targetGraphic = image;
    ui::AddText(*ui::CreateStretched("Label", *row, 8), "ردیف " + number + " — Row " + number,
                Styled(look.body, i % 2 ? look.secondaryText : look.primaryText,
                       TextAnchor::MiddleRight));
  }
}

void BuildTouchPanel(GameObject& panel, const GalleryLook& look) {
  GameObject* pad = ui::CreateStretched("GalleryTouchArea", Body(panel));
  ui::AddImage(*pad, look.panelEdge);
  auto* touch = pad->AddComponent<TouchArea>();
  GameObject* marker = ui::CreateWidget("GalleryTouchMarker", *pad, {0, 0}, {0, 0}, {48, 48});
  Image* dot = ui::AddImage(*marker, look.notice);
  // Keeps the dot under the finger from catching the touches meant for the pad.
  dot->raycastTarget = false;
  // Hidden until the first touch gives it a place.
  dot->SetEnabled(false);
  GameObject* status = ui::CreateWidget("TouchStatus", *pad, {0.5f, 1}, {0, -10}, {460, 60});
  Text* where = ui::AddText(*status, "لمس کنید — Touch", Styled(look.small, look.panelText));
  RectTransform* marker_rect = &RectTransform::Of(*marker);
  RectTransform* pad_rect = &RectTransform::Of(*pad);
  auto follow = [marker_rect, pad_rect, dot, where](const TouchEvent& event) {
    auto* canvas = pad_rect->gameObject().GetComponentInParent<Canvas>();
    Vector2 at = canvas->ScreenToCanvas(event.screenPosition);
    // Subtracting the pad's corner turns canvas coordinates into pad coordinates: a touch at (500,
    // 300) on a pad at (400, 200) becomes (100, 100).
    Vector2 local{at.x - pad_rect->canvasRect().x, at.y - pad_rect->canvasRect().y};
    // The marker is placed by its lower left corner, so half of its 48 is taken off to centre it
    // on the finger.
    marker_rect->anchoredPosition = local - Vector2{24, 24};
    dot->SetEnabled(true);
    where->text = "لمس: " + std::to_string(static_cast<int>(local.x)) + ", " +
                  std::to_string(static_cast<int>(local.y));
  };
  // Press and drag share one handler, so the dot jumps to a new touch and then follows it.
  touch->onPointerDown.Subscribe(follow);
  touch->onDrag.Subscribe(follow);
}

void BuildSpriteSheetPanel(GameObject& panel, const GalleryLook& look, const SpriteAtlas& atlas) {
  GameObject* view = ui::CreateStretched("GallerySpriteGrid", Body(panel));
  ui::AddImage(*view, look.panelEdge);
  view->AddComponent<ScrollRect>();
  std::vector<std::string> names = atlas.names();
  // With no sprites the panel shows a message and returns, leaving the scroll view without
  // content.
  if (names.empty()) {
    ui::AddText(*ui::CreateStretched("Empty", *view, 10), "برگه هنر بارگذاری نشده — no art loaded",
                Styled(look.small, look.panelText));
    return;
  }
  constexpr int kColumns = 5;
  constexpr float kCell = 92;
  // Integer division rounded up, so a partly filled last row counts: 11 names give (11 + 4) / 5 =
  // 3 rows.
  auto rows = static_cast<float>((names.size() + kColumns - 1) / kColumns);
  GameObject* content = ui::CreateWidget("Content", *view, {1, 1}, {0, 0}, {kColumns * kCell, rows * kCell});
  view->GetComponent<ScrollRect>()->content = &RectTransform::Of(*content);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Cells run leftwards from the upper right and then down. Index 7 is column 2, row 1, placed
    // at x = -188 and y = -96.
    auto column = static_cast<float>(i % kColumns), row = static_cast<float>(i / kColumns);
    GameObject* cell = ui::CreateWidget("Sprite_" + names[i], *content, {1, 1},
                                        {-column * kCell - 4, -row * kCell - 4}, {kCell - 8, kCell - 8});
    Image* image = ui::AddImage(*cell, Color::White());
    image->sprite = atlas.Get(names[i]);
    image->preserveAspect = true;
    // Sprites take no touches, so a drag that starts on one is left to the scroll view behind it.
    image->raycastTarget = false;
  }
}

}  // namespace zelvaro
