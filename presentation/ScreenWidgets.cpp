/*
 * Keeps a slider's value inside its range and runs a button's callback when a press counts,
 * whether called directly or by object name.
 */
#include "presentation/ScreenWidgets.h"

#include <algorithm>

#include "engine/App.h"
#include "engine/GameObject.h"

namespace zelvaro {
namespace screen {

void Slider::SetValue(float value) { value_ = std::clamp(value, minValue, maxValue); }

bool Button::Press() {
  if (!isActiveAndEnabled() || !interactable || !onClick) return false;
  onClick();
  return true;
}

}  // namespace screen

bool PressByName(App& app, std::string_view name) {
  // GameObject::Find is given no App, so the scope has to be in place first.
  App::Scope scope(app);
  GameObject* object = GameObject::Find(name);
  if (object == nullptr) return false;
  auto* button = object->GetComponent<screen::Button>();
  return button != nullptr && button->Press();
}

}  // namespace zelvaro
