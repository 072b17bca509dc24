#pragma once

// What every progression panel is built from: the theme's colours and text styles read once,
// and one-line makers for the panel box, labels, pictures, buttons and bars, plus the binders'
// setters that touch a widget only when its value changed (so a view copied every frame costs a
// comparison, and the text layer's cache serves the unchanged pictures).

#include <functional>
#include <string>
#include <string_view>

#include "common/base/Vector.h"
#include "engine/render/Color.h"
#include "engine/text/TextStyle.h"
#include "progression/PlayerCard1v1.h"
#include "progression/WidgetFields.h"

namespace zelvaro {

class Behaviour;
class Button;
class GameObject;
class Image;
class SpriteAtlas;
class Text;
class Theme;

struct PanelLook {
  Color ground, panel, panelEdge, panelText;
  Color primary, primaryPressed, primaryText;
  Color secondary, secondaryPressed, secondaryText;
  Color danger, notice, coin, gem, shade;
  TextStyle title, button, body, small, score;
};

PanelLook PanelLookFrom(const Theme& theme);

// The look and the art a builder draws with.
struct PanelKit {
  PanelLook look;
  const SpriteAtlas& atlas;
};

// Where a widget sits: anchor and pivot at a point of its parent (fractions), moved by position
// (reference pixels), of size.
struct Spot {
  Vector2 anchor;
  Vector2 position;
  Vector2 size;
};

// Rows start at the right: the spot of the i-th of n cells of width w with gap g, from the right
// edge of the parent at y.
Spot FromRight(int i, float width, float height, float gap, float y, float right = 0);

enum class ButtonKind { Primary, Secondary };

// A rounded panel (the panel sprite, nine-sliced), a CanvasGroup on it for the open tween.
GameObject* Box(const PanelKit& kit, GameObject& parent, std::string name, Spot spot);
// A plain colour rectangle under the widgets (a dimmed backdrop, a bar's trough).
Image* Fill(GameObject& parent, std::string name, Spot spot, Color color);
// A text shrunk to its box when it does not fit, aligned by align.
Text* Label(const PanelKit& kit, GameObject& parent, std::string name, Spot spot, TextStyle style,
            TextAnchor align = TextAnchor::MiddleCenter, std::string text = "");
// A sprite of the atlas, its aspect kept; no press target.
Image* Picture(const PanelKit& kit, GameObject& parent, std::string name, std::string_view sprite,
               Spot spot);
// A pressable button of the art with a label child named "Label".
Button* PressButton(const PanelKit& kit, GameObject& parent, std::string name,
                    std::string_view label, Spot spot, ButtonKind kind,
                    std::function<void()> onClick);
// A whole widget pressable (a card, a slot, a gift): a Button over its own transparent image.
Button* MakePressable(GameObject& object, std::function<void()> onClick);

// A card-points bar: trough, fill from the right, the "a/b" text and the ready marker.
struct BarWidgets {
  GameObject* root = nullptr;
  Image* fill = nullptr;
  Text* text = nullptr;
  GameObject* ready = nullptr;
};
BarWidgets MakeBar(const PanelKit& kit, GameObject& parent, std::string name, Spot spot);
void ShowBar(const BarWidgets& bar, const BarField& field);

void SetText(Text* text, std::string_view value);
void SetTextColor(Text* text, Color color);
void SetShown(GameObject* object, bool shown);
// Changes the image's sprite only when the name differs from the one it shows.
void SetSprite(const SpriteAtlas& atlas, Image* image, std::string_view sprite);

// The sprite names of the art: a card's frame and head, a pack, a league emblem.
const std::string& FrameSprite(int frameIndex);
std::string HeadSprite(const HeadPicture& head);
std::string ChestSprite(int stars, bool open);
std::string EmblemSprite(int league);

// Shows a panel with the opening motion: 0.25 s from 0.9 of its size and transparent.
void OpenPanel(Behaviour& runner, GameObject& panel);

}  // namespace zelvaro
