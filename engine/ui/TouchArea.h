#pragma once

// A rectangle that reports raw pointer contact: down, every drag, up, and exit when a held
// pointer leaves the rectangle (once per leaving; the drags still follow). Each report carries
// the screen position and the camera of the canvas pressed, so game code converts to its own
// coordinates (Camera::ScreenToWorldPoint, or the canvas's). Several pointers may hold one area.

#include <set>

#include "common/base/Vector.h"
#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/ui/PointerHandler.h"

namespace zelvaro {

class Camera;

struct TouchEvent {
  int pointer = 0;
  Vector2 screenPosition;
  const Camera* camera = nullptr;
};

class TouchArea : public Behaviour, public PointerHandler {
 public:
  bool interactable = true;
  Event<const TouchEvent&> onPointerDown;
  Event<const TouchEvent&> onDrag;
  Event<const TouchEvent&> onPointerUp;
  Event<const TouchEvent&> onPointerExit;

  bool held() const { return !held_.empty(); }

  bool IsInteractable() const override { return interactable; }
  bool FollowsDrag() const override { return true; }
  void OnPointerDown(const PointerEventData& event) override;
  void OnPointerDrag(const PointerEventData& event) override;
  void OnPointerUp(const PointerEventData& event) override;
  void OnDisable() override { held_.clear(); inside_.clear(); }

 private:
  void Raise(Event<const TouchEvent&>& event, const PointerEventData& data, const char* name);
  std::set<int> held_;
  std::set<int> inside_;
};

}  // namespace zelvaro
