/*
 * Builds widgets under a parent: one pair of functions creates an object and sets its rectangle,
 * the other puts a graphic on an object. Each returns what it made for further setup.
 */
#include "engine/ui/WidgetKit.h"

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace zelvaro::ui {

GameObject* CreateWidget(std::string name, GameObject& parent, Vector2 anchor, Vector2 position,
                         Vector2 size) {
  GameObject* object = GameObject::Create(std::move(name), &parent);
  RectTransform::Of(*object).Place(anchor, position, size);
  return object;
}

GameObject* CreateStretched(std::string name, GameObject& parent, float inset) {
  GameObject* object = GameObject::Create(std::move(name), &parent);
  // A 100 by 60 parent with inset 10 gives an 80 by 40 child.
  RectTransform::Of(*object).StretchToParent(inset, inset, inset, inset);
  return object;
}

Image* AddImage(GameObject& object, Color color) {
  auto* image = object.AddComponent<Image>();
  image->color = color;
  return image;
}

Text* AddText(GameObject& object, std::string text, const TextStyle& style) {
  auto* label = object.AddComponent<Text>();
  label->text = std::move(text);
  // Copied in reference pixels: later changes to the caller's style do not reach the label, and
  // Text does the scaling when it draws.
  label->style = style;
  return label;
}

}  // namespace zelvaro::ui
