#pragma once

// An on/off widget: a click (down and up on it) flips isOn; graphic (the check mark) is shown
// only while on. In a ToggleGroup, turning one on turns the others off.

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/ui/PointerHandler.h"

namespace zelvaro {

class Graphic;
class ToggleGroup;

class Toggle : public Behaviour, public PointerHandler {
 public:
  Graphic* graphic = nullptr;
  bool interactable = true;
  Event<bool> onValueChanged;

  bool isOn() const { return is_on_; }
  // Notifies onValueChanged when the value changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  void SetGroup(ToggleGroup* group);
  ToggleGroup* group() const { return group_; }

  bool IsInteractable() const override { return interactable; }
  void OnPointerUp(const PointerEventData& event) override;
  void OnEnable() override { ShowGraphic(); }
  void OnDestroy() override;

 private:
  void ShowGraphic();
  bool is_on_ = false;
  ToggleGroup* group_ = nullptr;
};

}  // namespace zelvaro
