/*
 * Turns raw pointer events into calls on widgets, keeping one Press per pointer id from Down to
 * Up. Down picks the widget by hit test, and later events go to that widget wherever the pointer
 * is, unless a scroll view takes the press over. Widgets are held through an ObjectRef next to the
 * raw handler pointer, so the reference has to be checked before the handler is called. Hit
 * testing relies on the target lists of the last layout pass, which is why Down lays out first.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace zelvaro {

namespace {

// Reference pixels a press on a button inside a scroll view moves before the scroll takes it.
constexpr float kScrollHandOverDistance = 12;

struct Handler {
  PointerHandler* handler = nullptr;
  Behaviour* behaviour = nullptr;
};

// The nearest widget on the object or above it.
Handler HandlerAbove(GameObject* object) {
  for (; object; object = object->parent()) {
    for (std::size_t i = 0; i < object->componentCount(); ++i) {
      Component* component = object->GetComponentAt(i);
      if (auto* handler = dynamic_cast<PointerHandler*>(component)) {
        // behaviour stays null for a handler that is not a Behaviour; HitTest then skips the
        // enabled check.
        return {handler, dynamic_cast<Behaviour*>(component)};
      }
    }
  }
  return {};
}

bool InsideOf(const Component* widget, Vector2 point) {
  auto* rect = widget->gameObject().GetComponent<RectTransform>();
  // Measures the widget's own rectangle, which may differ from that of the graphic that was hit. A
  // widget without a RectTransform never counts as inside.
  return rect && rect->screenRect().Contains(point);
}

}  // namespace

EventSystem::EventSystem(App& app) : app_(app) {
  listener_ = app.Service<PointerInput>().AddListener(
      [this](const PointerEvent& event) { OnPointer(event); });
}

EventSystem::~EventSystem() {
  // The input service may already be gone at this point, hence the lookup that can return null.
  if (auto* input = app_.FindService<PointerInput>()) input->RemoveListener(listener_);
}

void EventSystem::AddCanvas(Canvas& canvas) { canvases_.push_back(&canvas); }

void EventSystem::RemoveCanvas(Canvas& canvas) { std::erase(canvases_, &canvas); }

void EventSystem::LayoutAll() {
  for (Canvas* canvas : canvases_) canvas->Layout();
}

std::vector<Canvas*> EventSystem::CanvasesInHitOrder() const {
  // The reverse of drawing: canvases over the whole screen draw after every camera, the others
  // with their camera by ascending depth, each group by ascending sortingOrder.
  auto drawn_later = [](const Canvas* a, const Canvas* b) {
    const Camera* x = a->camera();
    const Camera* y = b->camera();
    if ((x == nullptr) != (y == nullptr)) return x == nullptr;
    if (x && y && x->depth != y->depth) return x->depth > y->depth;
    return a->sortingOrder() > b->sortingOrder();
  };
  // Starting from the reversed list, the stable sort leaves canvases that compare equal with the
  // latest added first.
  std::vector<Canvas*> order(canvases_.rbegin(), canvases_.rend());
  std::stable_sort(order.begin(), order.end(), drawn_later);
  return order;
}

std::optional<UiHit> EventSystem::HitTest(Vector2 screen) const {
  for (Canvas* canvas : CanvasesInHitOrder()) {
    const auto& targets = canvas->hitTargets();
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
      // The list dates from the last pass, so a graphic may have been disabled since.
      if (!it->screen.Contains(screen) || !it->graphic->isActiveAndEnabled()) continue;
      Handler found = HandlerAbove(&it->graphic->gameObject());
      if (found.handler) {
        bool usable = it->interactable && found.handler->IsInteractable() &&
                      (!found.behaviour || found.behaviour->isActiveAndEnabled());
        // Goes on to the next target below instead of ending the search, so an unusable widget
        // does not block what it covers.
        if (!usable) continue;
      }
      return UiHit{it->graphic, found.handler, found.behaviour, canvas};
    }
  }
  return std::nullopt;
}

Component* EventSystem::PressedBy(int pointer) const {
  auto press = presses_.find(pointer);
  return press == presses_.end() ? nullptr : press->second.widget.get();
}

void EventSystem::Focus(InputField* field) {
  InputField* previous = focused_.get();
  if (previous == field) return;
  // Changed before the two notifications, so code they call already sees the new field through
  // focused().
  focused_ = field;
  if (previous) previous->SetFocused(false);
  if (field) field->SetFocused(true);
}

void EventSystem::OnPointer(const PointerEvent& event) {
  switch (event.phase) {
    case PointerPhase::Down: Down(event); break;
    case PointerPhase::Move: Move(event); break;
    case PointerPhase::Up:
    case PointerPhase::Cancel: Up(event); break;
  }
}

void EventSystem::Down(const PointerEvent& event) {
  // A second Down for the same pointer first ends the old press as cancelled. This happens before
  // the layout, so whatever the widget changes in response is included in it.
  Up({event.pointer, PointerPhase::Cancel, event.position});  // a press never left hanging
  LayoutAll();
  std::optional<UiHit> hit = HitTest(event.position);
  // Runs before the return below, so pressing empty space or a graphic without a widget also ends
  // the editing.
  if (focused_ && (!hit || hit->widget != static_cast<Component*>(focused_.get()))) Focus(nullptr);
  if (!hit || !hit->handler) return;
  // A canvas without a camera of its own passes on the first one tagged MainCamera, or null if
  // there is none.
  const Camera* camera = hit->canvas->camera();
  if (!camera) {
    for (Camera* candidate : Camera::AllCameras(app_)) {
      if (candidate->CompareTag("MainCamera")) {
        camera = candidate;
        break;
      }
    }
  }
  Press press{hit->handler, hit->widget, camera, event.position, event.position};
  presses_[event.pointer] = press;
  hit->handler->OnPointerDown(EventFor(press, event));
}

void EventSystem::Move(const PointerEvent& event) {
  auto found = presses_.find(event.pointer);
  if (found == presses_.end()) return;
  Press& press = found->second;
  // The widget is gone, so the press is dropped without touching its handler.
  if (!press.widget) {
    presses_.erase(found);
    return;
  }
  HandOverToScroll(press, event);
  // Built before last is updated, since the delta is measured from the previous position.
  PointerEventData data = EventFor(press, event);
  press.last = event.position;
  press.handler->OnPointerDrag(data);
}

void EventSystem::Up(const PointerEvent& event) {
  auto found = presses_.find(event.pointer);
  if (found == presses_.end()) return;
  // Copied and erased before the callback, so during OnPointerUp the pointer no longer counts as
  // pressing and the map may change freely.
  Press press = found->second;
  presses_.erase(found);
  if (!press.widget) return;
  PointerEventData data = EventFor(press, event);
  data.cancelled = event.phase == PointerPhase::Cancel;
  press.handler->OnPointerUp(data);
}

void EventSystem::HandOverToScroll(Press& press, const PointerEvent& event) {
  if (press.handler->FollowsDrag()) return;
  // The search starts at the parent, so a ScrollRect on the widget's own object is not considered.
  GameObject* above = press.widget->gameObject().parent();
  ScrollRect* scroll = above ? above->GetComponentInParent<ScrollRect>() : nullptr;
  if (!scroll || !scroll->isActiveAndEnabled()) return;
  auto* canvas = scroll->gameObject().GetComponentInParent<Canvas>();
  // Converts reference pixels to screen pixels: at a scale factor of 2 the pointer has to move 24.
  float threshold = kScrollHandOverDistance * (canvas ? canvas->scaleFactor() : 1);
  if (Vector2::Distance(event.position, press.pressPosition) < threshold) return;
  PointerEventData cancel = EventFor(press, event);
  cancel.cancelled = true;
  // The old widget is released as cancelled, so a Button does not click, before handler and widget
  // are switched together.
  press.handler->OnPointerUp(cancel);
  press.handler = scroll;
  press.widget = scroll;
  scroll->OnPointerDown(EventFor(press, {event.pointer, PointerPhase::Down, press.pressPosition}));
  // Makes the drag that follows cover the whole way from the press: pressed at x = 100 and now at
  // 130, the scroll receives a delta of 30, even if earlier moves had already gone to the old
  // widget.
  press.last = press.pressPosition;
}

PointerEventData EventSystem::EventFor(const Press& press, const PointerEvent& event) const {
  PointerEventData data;
  data.pointer = event.pointer;
  data.position = event.position;
  data.pressPosition = press.pressPosition;
  data.delta = event.position - press.last;
  data.camera = press.camera;
  data.inside = InsideOf(press.widget.get(), event.position);
  return data;
}

}  // namespace zelvaro
