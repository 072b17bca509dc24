/*
 * Drags content inside a viewport, resists when it is pulled past an edge, then lets it coast and
 * spring back after release. OnPointerDown records where the drag began, OnPointerDrag places the
 * content from that record, and LateUpdate measures velocity during the drag and moves the content
 * afterwards. Dragging and springing both use CurrentOffset, the shift that would bring the
 * content back within bounds. settled_ stops the per-frame work once nothing moves.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace zelvaro {

namespace {

float AxisOffset(float view_low, float view_size, float content_low, float content_size) {
  // The result is the shift to add to the content. Content smaller than the view is lined up with
  // the high edge: 0 to 40 in a view of 0 to 100 gives 60. Larger content is moved only if it
  // leaves a gap: 20 to 220 gives -20.
  if (content_size <= view_size) return (view_low + view_size) - (content_low + content_size);
  if (content_low > view_low) return view_low - content_low;
  if (content_low + content_size < view_low + view_size) {
    return (view_low + view_size) - (content_low + content_size);
  }
  return 0;
}

}  // namespace

Vector2 ScrollRect::BoundsOffset(const RectF& view, const RectF& inner) {
  return {AxisOffset(view.x, view.width, inner.x, inner.width),
          AxisOffset(view.y, view.height, inner.y, inner.height)};
}

float ScrollRect::RubberBand(float distance, float view_size) {
  if (view_size <= 0) return 0;
  // The result grows ever more slowly and stays below the view size: a pull of 100 in a view of
  // 100 shows as about 35.5.
  float magnitude = (1 - 1 / (std::abs(distance) * 0.55f / view_size + 1)) * view_size;
  return distance < 0 ? -magnitude : magnitude;
}

void ScrollRect::Awake() {
  if (!viewport) viewport = &RectTransform::Of(gameObject());
  if (!viewport->gameObject().GetComponent<RectMask>()) {
    viewport->gameObject().AddComponent<RectMask>();
  }
}

Canvas* ScrollRect::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

Vector2 ScrollRect::CurrentOffset() {
  Canvas* root = canvas();
  if (!root || !content || !viewport) return {};
  // canvasRect dates from the last layout pass, and callers may have just moved the content.
  root->Layout();
  return Axes(BoundsOffset(viewport->canvasRect(), content->canvasRect()));
}

void ScrollRect::OnPointerDown(const PointerEventData& event) {
  Canvas* root = canvas();
  if (!root || !content) return;
  dragging_ = true;
  pointer_ = event.pointer;
  drag_start_pointer_ = root->ScreenToCanvas(event.position);
  drag_start_content_ = content->anchoredPosition;
  previous_position_ = content->anchoredPosition;
  velocity_ = {};
  settled_ = false;
}

void ScrollRect::OnPointerDrag(const PointerEventData& event) {
  Canvas* root = canvas();
  if (!dragging_ || event.pointer != pointer_ || !root || !content) return;
  Vector2 moved = Axes(root->ScreenToCanvas(event.position) - drag_start_pointer_);
  // Placing from the start of the drag, not from the last event, keeps the resistance added below
  // from building up between events.
  content->anchoredPosition = drag_start_content_ + moved;
  Vector2 offset = CurrentOffset();
  if (offset.x != 0 || offset.y != 0) {
    const RectF& view = viewport->canvasRect();
    // offset would undo the whole overrun, so the part allowed to remain is taken off. Pulled 100
    // past the edge of a 100 view, the offset is -100 and the band about -35.5, so the content
    // moves back 64.5.
    Vector2 banded{offset.x - RubberBand(offset.x, view.width),
                   offset.y - RubberBand(offset.y, view.height)};
    content->anchoredPosition += Axes(banded);
  }
}

void ScrollRect::OnPointerUp(const PointerEventData& event) {
  if (event.pointer != pointer_) return;
  dragging_ = false;
  pointer_ = -1;
  if (!inertia) velocity_ = {};
}

void ScrollRect::LateUpdate() {
  if (!content) return;
  float dt = Time::unscaledDeltaTime();
  if (dt <= 0) return;
  if (dragging_) {
    Vector2 frame_velocity = (content->anchoredPosition - previous_position_) / dt;
    // Blends in a share of this frame's speed: 0.2 for a 0.02 second frame, at most 1. A finger
    // that rests before lifting lets the velocity fade, so the content is not thrown.
    velocity_ = Vector2::Lerp(velocity_, frame_velocity, std::min(1.0f, dt * 10));
    previous_position_ = content->anchoredPosition;
    return;
  }
  if (settled_) return;
  Vector2 offset = CurrentOffset();
  Vector2 position = content->anchoredPosition;
  // The exponential closes the same share of the gap over a given time at any frame rate. The
  // lower bound keeps the divisor above zero when elasticity is 0.
  float spring = 1 - std::exp(-dt / std::max(elasticity * 0.25f, 1e-3f));
  // decelerationRate is the share of speed kept after one second, so the power scales it to this
  // frame.
  float keep = std::pow(decelerationRate, dt);
  float* positions[2] = {&position.x, &position.y};
  float* speeds[2] = {&velocity_.x, &velocity_.y};
  float offsets[2] = {offset.x, offset.y};
  for (int axis = 0; axis < 2; ++axis) {
    if (offsets[axis] != 0) {
      // An exponential approach alone would never arrive, so the last half unit is taken in one
      // step and the offset can reach zero.
      float step = std::abs(offsets[axis]) < 0.5f ? offsets[axis] : offsets[axis] * spring;
      *positions[axis] += step;
      *speeds[axis] = 0;
    } else if (inertia) {
      *speeds[axis] *= keep;
      if (std::abs(*speeds[axis]) < 1) *speeds[axis] = 0;
      *positions[axis] += *speeds[axis] * dt;
    } else {
      *speeds[axis] = 0;
    }
  }
  content->anchoredPosition = position;
  previous_position_ = position;
  // offset was measured before this frame's move, so after the final spring step it takes one more
  // frame to settle.
  settled_ = offset.x == 0 && offset.y == 0 && velocity_.x == 0 && velocity_.y == 0;
}

}  // namespace zelvaro
