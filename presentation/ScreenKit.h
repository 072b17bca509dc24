#pragma once

// The pieces the game's screens are made of, in the game's art: the scene's fitted camera and
// canvas, the stadium backdrop, panels, captions, buttons, input fields and loading bars. Every
// colour, text style and size comes from the App's Theme and every picture from its SpriteAtlas
// (plain theme colours where the atlas has no such sprite, as in headless runs). Positions are
// the canvas's reference pixels (2220 x 1080); anchor and pivot are the same fraction of the
// parent (ui::CreateWidget). Panel builders use these; components never create widgets.

#include <string>

#include "common/base/Vector.h"
#include "engine/render/Color.h"
#include "engine/text/TextStyle.h"

namespace zelvaro {

class App;
class Button;
class GameObject;
class Image;
class InputField;
class Scene;
class Slider;
class SpriteAtlas;
class Text;
class Theme;

// The theme's colours and styles the screens use, read once per screen.
struct ScreenLook {
  Color panel, panelEdge, panelText, stand, notice, danger, coin, gem;
  Color primary, primaryPressed, primaryText, secondary, secondaryPressed, secondaryText;
  TextStyle title, button, body, small;
  float buttonHeight = 96;
};
ScreenLook ScreenLookFrom(const Theme& theme);

enum class ButtonKind { Primary, Secondary };

// Anchor fractions used by the screens (right to left: rows start at the right).
inline constexpr Vector2 kTopRight{1, 1};
inline constexpr Vector2 kTop{0.5f, 1};
inline constexpr Vector2 kMiddle{0.5f, 0.5f};
inline constexpr Vector2 kBottom{0.5f, 0};

class ScreenKit {
 public:
  explicit ScreenKit(App& app);

  // The "Main Camera" (tagged MainCamera, fitted with letterbox bars by camresoulotion) and the
  // "Canvas" object drawn through it.
  static GameObject& BuildCanvas(Scene& scene);

  const ScreenLook& look() const { return look_; }

  // The stadium seen from the side over the whole canvas: sky, then three tiles each of the
  // stand with its crowd, the advertising boards and the pitch. Takes no presses.
  void Backdrop(GameObject& canvas) const;
  // A rounded panel (the atlas's sliced "panel"), shown or hidden.
  GameObject* Panel(GameObject& parent, std::string name, Vector2 anchor, Vector2 position,
                    Vector2 size, bool shown = false) const;
  // A one-line caption that shrinks to its box rather than breaking or spilling.
  Text* Caption(GameObject& parent, std::string name, std::string text, const TextStyle& style,
                Color color, Vector2 anchor, Vector2 position, Vector2 size,
                TextAnchor alignment = TextAnchor::MiddleCenter) const;
  // A pressable button in the art (pressed sprite tint), its label a child "<name>Label".
  Button* AddButton(GameObject& parent, std::string name, const std::string& label, ButtonKind kind,
                    Vector2 anchor, Vector2 position, Vector2 size) const;
  // A one-line input field on a dark well, right-aligned, with a hint while empty.
  InputField* Field(GameObject& parent, std::string name, const std::string& hint, bool password,
                    Vector2 anchor, Vector2 position, Vector2 size) const;
  // A loading bar 0-100 drawn as a filled bar growing from the right; not pressable.
  Slider* Bar(GameObject& parent, std::string name, Vector2 anchor, Vector2 position,
              Vector2 size) const;
  // A notice strip: a panel of the notice colour with one caption, hidden.
  GameObject* Notice(GameObject& parent, std::string name, const std::string& text, Vector2 anchor,
                     Vector2 position, Vector2 size, bool danger = false) const;

 private:
  Image* Art(GameObject& object, const char* sprite, Color fill) const;

  const SpriteAtlas& atlas_;
  ScreenLook look_;
};

}  // namespace zelvaro
