/*
 * Turns a press or drag into a value, and the value into anchors. A pointer position becomes a
 * fraction along the widget's screen rectangle, then a value that SetValue clamps, stores and
 * announces; on the way Refresh moves the fill and handle. The range and direction are plain
 * fields, so changing them moves nothing until the next Refresh.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace zelvaro {

float Slider::Clamped(float value) const {
  // Sorted first because std::clamp needs low <= high, and minValue may be the larger one.
  float low = std::min(minValue, maxValue), high = std::max(minValue, maxValue);
  value = std::clamp(value, low, high);
  return wholeNumbers ? std::round(value) : value;
}

void Slider::SetValue(float value) {
  float clamped = Clamped(value);
  // Compared after clamping and rounding, so with wholeNumbers a drag from 2.1 to 2.4 stays at 2
  // and notifies nobody.
  if (clamped == value_) return;
  SetValueWithoutNotify(clamped);
  CallSafely(*this, "onValueChanged", [this, clamped] { onValueChanged.Invoke(clamped); });
}

void Slider::SetValueWithoutNotify(float value) {
  value_ = Clamped(value);
  Refresh();
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero below.
  if (maxValue == minValue) return 0;
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::FollowPointer(const PointerEventData& event) {
  if (!interactable) return;
  const RectF& area = RectTransform::Of(gameObject()).screenRect();
  bool horizontal =
      direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  float span = horizontal ? area.width : area.height;
  if (span <= 0) return;
  float along = horizontal ? (event.position.x - area.x) / span : (event.position.y - area.y) / span;
  along = std::clamp(along, 0.0f, 1.0f);
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) {
    along = 1 - along;
  }
  SetValue(minValue + along * (maxValue - minValue));
}

void Slider::Refresh() {
  float n = normalizedValue();
  bool horizontal =
      direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  bool reversed =
      direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  // RightToLeft at n = 0.25 fills from 0.75 to 1 and puts the handle at 0.75.
  float start = reversed ? 1 - n : 0, end = reversed ? 1 : n, at = reversed ? 1 - n : n;
  if (fillRect) {
    if (horizontal) {
      fillRect->anchorMin = {start, 0};
      fillRect->anchorMax = {end, 1};
    } else {
      fillRect->anchorMin = {0, start};
      fillRect->anchorMax = {1, end};
    }
  }
  if (handleRect) {
    if (horizontal) {
      handleRect->anchorMin = {at, 0};
      handleRect->anchorMax = {at, 1};
    } else {
      handleRect->anchorMin = {0, at};
      handleRect->anchorMax = {1, at};
    }
  }
}

}  // namespace zelvaro
