/*
 * Finds a widget by name, works out a screen point on it and pushes pointer events there. The
 * public calls start from ScreenRectOf, directly or through another, so the layout is fresh before
 * a point is chosen or hit tested. PointerDown and Drag then ask CheckUncovered whether a press
 * would arrive. PointerDown, PointerUp and Drag each finish their checks before pushing their
 * first event, and report failure through the Result.
 */
#include "engine/ui/PressByName.h"

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

namespace zelvaro::ui {

namespace {

// Walks up the parents from object. An object counts as within itself, and a null object is within
// nothing.
bool IsWithin(const GameObject* object, const GameObject* root) {
  for (; object; object = object->parent()) {
    if (object == root) return true;
  }
  return false;
}

Result<GameObject*> FindWidget(App& app, std::string_view name) {
  // Find is not handed the App, so the scope has to be open before the lookup.
  App::Scope scope(app);
  GameObject* object = GameObject::Find(name);
  if (!object) return MakeError("no active object named '" + std::string(name) + "'");
  if (!object->GetComponent<RectTransform>() || !object->GetComponentInParent<Canvas>()) {
    return MakeError("'" + std::string(name) + "' is not a widget under a Canvas");
  }
  return object;
}

Vector2 PointIn(const RectF& rect, Vector2 fraction) {
  return {rect.x + rect.width * fraction.x, rect.y + rect.height * fraction.y};
}

// The point must reach the named widget, not a widget above it.
Result<void> CheckUncovered(App& app, GameObject& object, Vector2 point) {
  std::optional<UiHit> hit = app.Service<EventSystem>().HitTest(point);
  if (!hit) return MakeError("nothing takes a press at the centre of '" + object.name + "'");
  // The hit graphic may be a child, such as the label inside a named button, so the whole subtree
  // counts as well as the handler that would get the press.
  bool reaches = IsWithin(&hit->graphic->gameObject(), &object) ||
                 (hit->widget && &hit->widget->gameObject() == &object);
  if (!reaches) {
    // Presses pass through a widget that is not interactable, so the hit lands on something else.
    // Looking for that case first gives the real cause instead of "covered".
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
      auto* widget = dynamic_cast<PointerHandler*>(object.GetComponentAt(i));
      if (widget && !widget->IsInteractable()) {
        return MakeError("'" + object.name + "' is not interactable");
      }
    }
    return MakeError("'" + object.name + "' is covered by '" + hit->graphic->gameObject().name + "'");
  }
  return {};
}

void Send(App& app, int pointer, PointerPhase phase, Vector2 position) {
  App::Scope scope(app);
  app.Service<PointerInput>().Push({pointer, phase, position});
}

}  // namespace

Result<RectF> ScreenRectOf(App& app, std::string_view name) {
  Result<GameObject*> object = FindWidget(app, name);
  if (!object.ok()) return object.error();
  // screenRect holds the result of the last layout pass, so it would be stale for widgets moved
  // since.
  app.Service<EventSystem>().LayoutAll();
  RectF rect = object.value()->GetComponent<RectTransform>()->screenRect();
  if (rect.width <= 0 || rect.height <= 0) {
    return MakeError("'" + std::string(name) + "' has no area on screen");
  }
  return rect;
}

Result<void> PointerDown(App& app, std::string_view name, int pointer) {
  Result<RectF> rect = ScreenRectOf(app, name);
  if (!rect.ok()) return rect.error();
  Vector2 centre = rect.value().center();
  // ScreenRectOf has just found the same name, so the value is taken without another check.
  GameObject* object = FindWidget(app, name).value();
  if (Result<void> open = CheckUncovered(app, *object, centre); !open.ok()) return open;
  Send(app, pointer, PointerPhase::Down, centre);
  return {};
}

Result<void> PointerUp(App& app, std::string_view name, int pointer) {
  // The rectangle is looked up again, so a widget that moved since its Down gets the Up at its new
  // centre. Cover is not checked: a held finger can lift even when something now lies on top.
  Result<RectF> rect = ScreenRectOf(app, name);
  if (!rect.ok()) return rect.error();
  Send(app, pointer, PointerPhase::Up, rect.value().center());
  return {};
}

Result<void> Press(App& app, std::string_view name, int pointer) {
  // If the Up fails after a successful Down, the Down has already been pushed and the pointer
  // stays pressed.
  if (Result<void> down = PointerDown(app, name, pointer); !down.ok()) return down;
  return PointerUp(app, name, pointer);
}

Result<void> Drag(App& app, std::string_view name, Vector2 from, Vector2 to, int steps,
                  int pointer) {
  Result<RectF> rect = ScreenRectOf(app, name);
  if (!rect.ok()) return rect.error();
  // The fractions are not clamped, so values outside 0 to 1 drag from or to points beyond the
  // rectangle.
  Vector2 start = PointIn(rect.value(), from), end = PointIn(rect.value(), to);
  GameObject* object = FindWidget(app, name).value();
  if (Result<void> open = CheckUncovered(app, *object, start); !open.ok()) return open;
  Send(app, pointer, PointerPhase::Down, start);
  // Zero or negative steps still give one Move, straight to the end. Counting from 1 avoids
  // repeating the Down point: four steps move to 1/4, 1/2, 3/4 and the end.
  int count = std::max(1, steps);
  for (int i = 1; i <= count; ++i) {
    Send(app, pointer, PointerPhase::Move, Vector2::Lerp(start, end, static_cast<float>(i) / count));
  }
  Send(app, pointer, PointerPhase::Up, end);
  return {};
}

}  // namespace zelvaro::ui
