#pragma once

// The few widget-like parts the road's screens need until the UI widgets replace them: a text,
// a slider, an input field and a pressable button, each a component on a named scene object, so
// that screens set fields and bots press by object name. Panels and notices are plain objects
// whose active flag is their visibility.

#include <functional>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"

namespace zelvaro {

class App;
class GameObject;

namespace screen {

// A UI text: what the line shows.
class Text : public Behaviour {
 public:
  std::string text;
};

// A UI slider with its range; the value is kept inside the range by the setter.
class Slider : public Behaviour {
 public:
  float minValue = 0;
  float maxValue = 100;
  float value() const { return value_; }
  void SetValue(float value);

 private:
  float value_ = 0;
};

// A text input field: what the player typed.
class InputField : public Behaviour {
 public:
  std::string text;
};

// A pressable control: onClick runs when it is pressed while active and interactable.
class Button : public Behaviour {
 public:
  std::function<void()> onClick;
  bool interactable = true;
  // False (nothing runs) when the button is hidden, disabled or not interactable.
  bool Press();
};

// Makes a named child object carrying the widget, for scene builders.
template <typename Widget>
Widget* AddWidget(GameObject& parent, std::string name);

}  // namespace screen

// Presses the active, interactable button of the object with that name in the App's loaded
// scenes, as a thumb would; false when there is none. Tests and bots press only through this.
bool PressByName(App& app, std::string_view name);

}  // namespace zelvaro

#include "engine/GameObject.h"

namespace zelvaro::screen {

template <typename Widget>
Widget* AddWidget(GameObject& parent, std::string name) {
  return GameObject::Create(std::move(name), &parent)->AddComponent<Widget>();
}

}  // namespace zelvaro::screen
