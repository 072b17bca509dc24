#pragma once

// A value between minValue and maxValue chosen by pressing or dragging along the widget's
// rectangle. The fill's anchors cover the chosen part of its parent and the handle's anchors sit
// at the value, in the slider's direction (RightToLeft reads from the right, as Persian rows do).
// wholeNumbers rounds to integers. onValueChanged runs on every change.

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/ui/PointerHandler.h"

namespace zelvaro {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Behaviour, public PointerHandler {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  RectTransform* fillRect = nullptr;
  RectTransform* handleRect = nullptr;
  bool interactable = true;
  Event<float> onValueChanged;

  float value() const { return value_; }
  // Clamped (and rounded with wholeNumbers); notifies when it changes.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  // 0 to 1 along the range.
  float normalizedValue() const;

  bool IsInteractable() const override { return interactable; }
  bool FollowsDrag() const override { return true; }
  void OnPointerDown(const PointerEventData& event) override { FollowPointer(event); }
  void OnPointerDrag(const PointerEventData& event) override { FollowPointer(event); }
  void OnEnable() override { Refresh(); }

 private:
  float Clamped(float value) const;
  void FollowPointer(const PointerEventData& event);
  void Refresh();
  float value_ = 0;
};

}  // namespace zelvaro
