/*
 * Resolves anchors, pivot, position and size into a rectangle, and converts to and from corner
 * offsets. The offsets are not stored: they are computed from anchoredPosition and sizeDelta, and
 * their setters write back to those two. LocalRect only reads the fields.
 */
#include "engine/ui/RectTransform.h"

#include "engine/GameObject.h"

namespace zelvaro {

Vector2 RectTransform::offsetMin() const {
  return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vector2 RectTransform::offsetMax() const {
  return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x),
          anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMin(Vector2 value) {
  Vector2 shift = value - offsetMin();
  // The opposite corner must stay put. With pivot 0.5, size 100 and position 0, moving the lower
  // corner from -50 to -30 gives size 80 and position 10, so the upper corner is still at 50.
  sizeDelta -= shift;
  anchoredPosition += Vector2{shift.x * (1 - pivot.x), shift.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMax(Vector2 value) {
  Vector2 shift = value - offsetMax();
  sizeDelta += shift;
  anchoredPosition += Vector2{shift.x * pivot.x, shift.y * pivot.y};
}

void RectTransform::StretchToParent(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  SetOffsetMin({left, bottom});
  // Offsets grow right and up while insets grow inwards, hence the minus signs.
  SetOffsetMax({-right, -top});
}

void RectTransform::Place(Vector2 anchor, Vector2 position, Vector2 size) {
  anchorMin = anchor;
  anchorMax = anchor;
  pivot = anchor;
  anchoredPosition = position;
  sizeDelta = size;
}

RectF RectTransform::LocalRect(const RectF& parent) const {
  float left = parent.x + anchorMin.x * parent.width;
  float right = parent.x + anchorMax.x * parent.width;
  float bottom = parent.y + anchorMin.y * parent.height;
  float top = parent.y + anchorMax.y * parent.height;
  // Across a parent 200 wide at x 0, anchors 0 and 1 with sizeDelta -20 give width 180; pivot 0.5
  // at position 0 lands on 100, so the left edge is 10.
  float width = right - left + sizeDelta.x;
  float height = top - bottom + sizeDelta.y;
  float pivot_x = left + (right - left) * pivot.x + anchoredPosition.x;
  float pivot_y = bottom + (top - bottom) * pivot.y + anchoredPosition.y;
  return {pivot_x - pivot.x * width, pivot_y - pivot.y * height, width, height};
}

RectTransform& RectTransform::Of(GameObject& object) {
  if (auto* existing = object.GetComponent<RectTransform>()) return *existing;
  return *object.AddComponent<RectTransform>();
}

}  // namespace zelvaro
