#pragma once

// A view onto a larger content: dragging moves content (its anchoredPosition) vertically and/or
// horizontally; past the content's edge the drag is elastic (it resists, and the content springs
// back in about elasticity seconds once released); released inside, it keeps moving at the
// drag's speed, slowed each second to decelerationRate of its speed. Timed on unscaled time, so
// a paused game still scrolls. The viewport clips the content (a RectMask on it); presses that
// start on a button of the content become a scroll once they move.

#include "common/base/Vector.h"
#include "engine/Behaviour.h"
#include "engine/render/RectF.h"
#include "engine/ui/PointerHandler.h"

namespace zelvaro {

class Canvas;
class RectTransform;

class ScrollRect : public Behaviour, public PointerHandler {
 public:
  RectTransform* content = nullptr;
  RectTransform* viewport = nullptr;  // default: the ScrollRect's own object
  bool horizontal = false;
  bool vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;  // speed kept after one second
  float elasticity = 0.1f;          // seconds to spring back
  bool interactable = true;

  // Reference pixels per second.
  Vector2 velocity() const { return velocity_; }
  bool dragging() const { return dragging_; }

  bool IsInteractable() const override { return interactable; }
  bool FollowsDrag() const override { return true; }
  void OnPointerDown(const PointerEventData& event) override;
  void OnPointerDrag(const PointerEventData& event) override;
  void OnPointerUp(const PointerEventData& event) override;
  void Awake() override;
  void LateUpdate() override;

  // How far content must move (reference pixels) to sit inside the viewport's bounds.
  static Vector2 BoundsOffset(const RectF& viewport, const RectF& content);
  // An overstretch of distance past the edge of a view of size, as the drag shows it.
  static float RubberBand(float distance, float view_size);

 private:
  Canvas* canvas() const;
  Vector2 CurrentOffset();
  Vector2 Axes(Vector2 v) const { return {horizontal ? v.x : 0, vertical ? v.y : 0}; }

  bool dragging_ = false;
  int pointer_ = -1;
  Vector2 drag_start_pointer_;   // canvas reference pixels
  Vector2 drag_start_content_;
  Vector2 previous_position_;
  Vector2 velocity_;
  bool settled_ = true;  // neither moving nor out of bounds since the last release
};

}  // namespace zelvaro
