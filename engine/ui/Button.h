#pragma once

// A pressable widget: a click is a pointer going down on the button and coming up on it (a
// press dragged off and released elsewhere, or cancelled, is no click). targetGraphic shows the
// state through its tint: normal, pressed while a pointer holds it inside, disabled when not
// interactable.

#include <set>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/render/Color.h"
#include "engine/ui/PointerHandler.h"

namespace zelvaro {

class Graphic;

class Button : public Behaviour, public PointerHandler {
 public:
  Graphic* targetGraphic = nullptr;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  bool interactable = true;
  Event<> onClick;

  bool pressed() const { return !holding_.empty(); }

  bool IsInteractable() const override { return interactable; }
  void OnPointerDown(const PointerEventData& event) override;
  void OnPointerDrag(const PointerEventData& event) override;
  void OnPointerUp(const PointerEventData& event) override;
  void OnEnable() override { RefreshTint(); }
  void OnDisable() override;
  void LateUpdate() override { RefreshTint(); }

 private:
  void RefreshTint();
  std::set<int> holding_;  // pointers held down on the button and inside it
};

}  // namespace zelvaro
