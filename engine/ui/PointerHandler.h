#pragma once

// What a widget that takes presses implements (beside being a Behaviour). The event system hits
// the topmost raycast graphic under a pointer and gives the press to the nearest handler on that
// graphic's object or above it; that handler then gets every Drag of that pointer and its Up
// (or Cancel), wherever the pointer goes, until the pointer lifts.

#include "common/base/Vector.h"

namespace zelvaro {

class Camera;

struct PointerEventData {
  int pointer = 0;
  Vector2 position;       // screen pixels
  Vector2 pressPosition;  // where this pointer went down
  Vector2 delta;          // since the last event of this pointer
  const Camera* camera = nullptr;  // the camera of the pressed widget's canvas (or the main one)
  bool inside = true;     // the position is inside the handler's rectangle
  bool cancelled = false; // Up only: the press was cancelled (focus lost, taken by a scroll)
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  // False: presses pass through this widget to what lies below.
  virtual bool IsInteractable() const { return true; }
  // True for widgets that follow drags themselves (scroll views, sliders, touch areas); a
  // press on another widget inside a ScrollRect becomes the scroll's once it moves far enough.
  virtual bool FollowsDrag() const { return false; }
  virtual void OnPointerDown(const PointerEventData& event) { (void)event; }
  virtual void OnPointerDrag(const PointerEventData& event) { (void)event; }
  virtual void OnPointerUp(const PointerEventData& event) { (void)event; }
};

}  // namespace zelvaro
