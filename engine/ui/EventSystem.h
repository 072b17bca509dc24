#pragma once

// Routes pointer events to widgets, per App (App::Service<EventSystem>(); the first Canvas makes
// it). It listens to the App's PointerInput, so SDL mouse and finger events and the pointers of
// tests and bots (ui::Press) take one path. On Down it lays out the canvases and hit-tests them
// in the reverse of drawing (screen-wide canvases, then by descending camera depth, then by
// descending sortingOrder), within a canvas in reverse draw order, over the raycast graphics of
// objects active in the hierarchy; graphics whose widget is disabled or not interactable (itself
// or through a CanvasGroup) let the press through. The topmost hit keeps the pointer until it
// lifts; each pointer is its own press, so two fingers hold two widgets at once. A press also
// moves the keyboard focus: onto the InputField pressed, off any other.

#include <map>
#include <optional>
#include <vector>

#include "common/base/Vector.h"
#include "engine/ObjectRef.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/PointerHandler.h"

namespace zelvaro {

class App;
class Camera;
class Canvas;
class Component;
class GameObject;
class Graphic;
class InputField;
class PointerHandler;

struct UiHit {
  Graphic* graphic = nullptr;         // the topmost raycast graphic under the point
  PointerHandler* handler = nullptr;  // the widget that takes the press (null: the graphic only blocks)
  Component* widget = nullptr;        // handler as a component
  Canvas* canvas = nullptr;
};

class EventSystem {
 public:
  explicit EventSystem(App& app);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);
  // Lays out every canvas (an early hit test of a frame sees this frame's layout).
  void LayoutAll();
  // What a press at this screen point would hit (after LayoutAll).
  std::optional<UiHit> HitTest(Vector2 screen) const;
  // The widget a pointer is pressing, or null.
  Component* PressedBy(int pointer) const;

  // The InputField taking typed text, or null. Focus(null) ends the editing.
  InputField* focused() const { return focused_.get(); }
  void Focus(InputField* field);

 private:
  struct Press {
    PointerHandler* handler = nullptr;
    ObjectRef<Component> widget;
    const Camera* camera = nullptr;
    Vector2 pressPosition;
    Vector2 last;
  };
  void OnPointer(const PointerEvent& event);
  void Down(const PointerEvent& event);
  void Move(const PointerEvent& event);
  void Up(const PointerEvent& event);
  void HandOverToScroll(Press& press, const PointerEvent& event);
  PointerEventData EventFor(const Press& press, const PointerEvent& event) const;
  std::vector<Canvas*> CanvasesInHitOrder() const;

  App& app_;
  int listener_ = 0;
  std::vector<Canvas*> canvases_;
  std::map<int, Press> presses_;
  ObjectRef<InputField> focused_;
};

}  // namespace zelvaro
