#pragma once

// One-line widget making for panel builders: an object with its RectTransform placed, and the
// graphics most widgets are made of. Colours and styles come from the caller (the theme).

#include <string>

#include "common/base/Vector.h"
#include "engine/render/Color.h"
#include "engine/text/TextStyle.h"

namespace zelvaro {
class GameObject;
class Image;
class Text;
}  // namespace zelvaro

namespace zelvaro::ui {

// A child of parent of fixed size, its anchors and pivot at anchor (fractions of the parent),
// moved by position (reference pixels).
GameObject* CreateWidget(std::string name, GameObject& parent, Vector2 anchor, Vector2 position,
                         Vector2 size);
// A child covering parent, inset by inset reference pixels on every side.
GameObject* CreateStretched(std::string name, GameObject& parent, float inset = 0);
Image* AddImage(GameObject& object, Color color);
Text* AddText(GameObject& object, std::string text, const TextStyle& style);

}  // namespace zelvaro::ui
