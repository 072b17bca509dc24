/*
 * Passes pointer contact on as TouchEvents, tracking pointer ids in two sets: held_ for those
 * down, inside_ for those last seen within the rectangle. A drag or up from a pointer not in held_
 * is ignored, as after a disable.
 */
#include "engine/ui/TouchArea.h"

namespace zelvaro {

void TouchArea::Raise(Event<const TouchEvent&>& event, const PointerEventData& data,
                      const char* name) {
  TouchEvent touch{data.pointer, data.position, data.camera};
  CallSafely(*this, name, [&event, &touch] { event.Invoke(touch); });
}

void TouchArea::OnPointerDown(const PointerEventData& event) {
  held_.insert(event.pointer);
  inside_.insert(event.pointer);
  Raise(onPointerDown, event, "onPointerDown");
}

void TouchArea::OnPointerDrag(const PointerEventData& event) {
  if (!held_.contains(event.pointer)) return;
  Raise(onDrag, event, "onDrag");
  if (event.inside) {
    // Coming back in arms the exit again for the next leaving.
    inside_.insert(event.pointer);
  } else if (inside_.erase(event.pointer) > 0) {
    Raise(onPointerExit, event, "onPointerExit");
  }
}

void TouchArea::OnPointerUp(const PointerEventData& event) {
  // Erased before the report, so held() is already false in the listener when the last pointer
  // lifts.
  if (held_.erase(event.pointer) == 0) return;
  inside_.erase(event.pointer);
  Raise(onPointerUp, event, "onPointerUp");
}

}  // namespace zelvaro
