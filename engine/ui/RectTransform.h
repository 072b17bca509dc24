#pragma once

// Where a widget sits inside its parent's rectangle, in the canvas's reference pixels (2220 x
// 1080 units of a fitted canvas, y up). anchorMin and anchorMax are fractions of the parent
// rectangle; equal anchors give a fixed-size widget of sizeDelta placed at anchoredPosition
// from the anchor point, spread anchors stretch it and sizeDelta is what it adds to the anchor
// box. pivot is the point of the widget (fractions of its size) that anchoredPosition places and
// about which its object's Transform localScale scales it (and its subtree). The Canvas resolves
// every RectTransform once per layout pass, parent before child.

#include "common/base/Vector.h"
#include "engine/Component.h"
#include "engine/render/RectF.h"

namespace zelvaro {

class GameObject;

class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0, 0};
  Vector2 sizeDelta{100, 100};

  // The lower-left and upper-right corners relative to the anchors' corners (the inset form).
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 value);
  void SetOffsetMax(Vector2 value);
  // Anchors at the parent's corners with these insets (reference pixels, positive inwards).
  void StretchToParent(float left = 0, float bottom = 0, float right = 0, float top = 0);
  // Fixed size at an anchor point of the parent (both anchors and the pivot at anchor).
  void Place(Vector2 anchor, Vector2 position, Vector2 size);

  // This widget's rectangle in its parent's unscaled space, given the parent's rectangle there.
  RectF LocalRect(const RectF& parent) const;

  // Results of the last layout pass: in canvas reference pixels and in screen pixels, with the
  // scales of the widget and its parents applied.
  const RectF& canvasRect() const { return canvas_rect_; }
  const RectF& screenRect() const { return screen_rect_; }
  void SetResolved(const RectF& canvas_rect, const RectF& screen_rect) {
    canvas_rect_ = canvas_rect;
    screen_rect_ = screen_rect;
  }

  // The object's RectTransform, added when it has none.
  static RectTransform& Of(GameObject& object);

 private:
  RectF canvas_rect_;
  RectF screen_rect_;
};

}  // namespace zelvaro
