/*
 * Walks the widget tree once per pass, carrying rectangle, transform, clip, alpha and input flags
 * down from parent to child. Layout and DrawScreen share this walk and differ only in whether a
 * UiPaint is passed. Either way the rectangles are resolved again and the hit target list is
 * rebuilt. Each node works on its own copy of the parent's state, so what one subtree changes
 * never reaches its siblings.
 */
#include "engine/ui/Canvas.h"

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/render/DrawList.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace zelvaro {

namespace {

// Local unscaled coordinates of a node to canvas reference pixels: offset + p * scale.
struct UiMap {
  Vector2 scale{1, 1};
  Vector2 offset{0, 0};
  Vector2 Apply(Vector2 p) const { return {offset.x + p.x * scale.x, offset.y + p.y * scale.y}; }
  RectF Apply(const RectF& r) const {
    Vector2 a = Apply(Vector2{r.x, r.y}), b = Apply(Vector2{r.xMax(), r.yMax()});
    // A negative scale swaps the corners; taking the minimum and the absolute difference keeps
    // width and height from going negative.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  }
};

}  // namespace

struct Canvas::WalkState {
  RectF local;  // the node's rectangle in its own unscaled space
  UiMap map;
  std::optional<RectF> clip;  // screen pixels
  float alpha = 1;
  bool interactable = true;
  bool blocks = true;
};

const Camera* Canvas::camera() const {
  const Camera* view = worldCamera.get();
  return view && view->isActiveAndEnabled() ? view : nullptr;
}

RectF Canvas::fitRect() const {
  if (const Camera* view = camera()) return view->pixelRect();
  const Screen& screen = app().Service<Screen>();
  return {0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
}

float Canvas::scaleFactor() const {
  float height = fitRect().height;
  // A viewport 2160 pixels tall gives 2. One without height gives 1, so the callers that divide by
  // this factor never divide by zero.
  return height > 0 ? height / kReferenceHeight : 1;
}

RectF Canvas::referenceRect() const {
  RectF fit = fitRect();
  float scale = scaleFactor();
  return {0, 0, fit.width / scale, kReferenceHeight};
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) const {
  RectF fit = fitRect();
  float scale = scaleFactor();
  // The inverse of the mapping in Visit: with the fit rectangle starting at x = 200 and a scale of
  // 2, screen x = 300 becomes 50.
  return {(screen.x - fit.x) / scale, (screen.y - fit.y) / scale};
}

void Canvas::Layout() { Walk(nullptr); }

void Canvas::DrawScreen(ScreenDrawContext& context) {
  UiPaint paint{app(), context.list, context.textures, scaleFactor(), 1};
  Walk(&paint);
}

void Canvas::Walk(UiPaint* paint) {
  hit_targets_.clear();
  // Fixed once for the pass, so every node is mapped with the same viewport and factor.
  fit_ = fitRect();
  factor_ = scaleFactor();
  WalkState root;
  root.local = referenceRect();
  Visit(gameObject(), root, paint, true);
}

namespace {

// The UI components of one object, found in one look at its components.
struct UiParts {
  RectTransform* rect = nullptr;
  CanvasGroup* group = nullptr;
  bool mask = false;
  bool canvas = false;
  bool graphics = false;
};

UiParts PartsOf(const GameObject& object) {
  UiParts parts;
  for (std::size_t i = 0; i < object.componentCount(); ++i) {
    Component* component = object.GetComponentAt(i);
    if (auto* rect = dynamic_cast<RectTransform*>(component)) {
      parts.rect = rect;
    } else if (dynamic_cast<Graphic*>(component)) {
      parts.graphics = true;
    } else if (auto* group = dynamic_cast<CanvasGroup*>(component)) {
      parts.group = group;
    } else if (dynamic_cast<RectMask*>(component)) {
      parts.mask = true;
    } else if (dynamic_cast<Canvas*>(component)) {
      parts.canvas = true;
    }
  }
  return parts;
}

}  // namespace

void Canvas::Visit(GameObject& object, const WalkState& parent, UiPaint* paint, bool root) {
  if (!object.activeInHierarchy()) return;
  UiParts parts = PartsOf(object);
  // A nested canvas walks its own subtree; entering it here would draw its widgets and list their
  // targets twice.
  if (!root && parts.canvas) return;
  WalkState state = parent;
  // The root keeps the reference rectangle whatever its own RectTransform says. A node without a
  // RectTransform hands its parent's rectangle and map on unchanged, ignoring its own scale.
  if (parts.rect && !root) {
    state.local = parts.rect->LocalRect(parent.local);
    Vector3 scale = object.transform().localScale;
    Vector2 pivot{state.local.x + parts.rect->pivot.x * state.local.width,
                  state.local.y + parts.rect->pivot.y * state.local.height};
    state.map.scale = {parent.map.scale.x * scale.x, parent.map.scale.y * scale.y};
    // Scaling must leave the pivot in place, so the offset makes up for its shift. Under an
    // unscaled parent, a pivot at x = 100 with scale 0.5 gives offset 50: x = 0 lands on 50, and x
    // = 100 stays at 100.
    state.map.offset = parent.map.Apply(Vector2{pivot.x * (1 - scale.x), pivot.y * (1 - scale.y)});
  }
  RectF canvas_rect = state.map.Apply(state.local);
  RectF screen{fit_.x + canvas_rect.x * factor_, fit_.y + canvas_rect.y * factor_,
               canvas_rect.width * factor_, canvas_rect.height * factor_};
  if (parts.rect) parts.rect->SetResolved(canvas_rect, screen);
  if (parts.group) {
    // Multiplied into the copy before the object's own graphics are visited, so a group also
    // affects the object it sits on.
    state.alpha *= parts.group->alpha;
    state.interactable = state.interactable && parts.group->interactable;
    state.blocks = state.blocks && parts.group->blocksRaycasts;
  }
  // Own graphics come before the children, which therefore draw on top and stand later in the hit
  // list.
  if (parts.graphics) VisitGraphics(object, state, screen, paint);
  // Set after the object's own graphics, so a mask clips its children but not itself. Nested masks
  // narrow the clip to their common area.
  if (parts.mask) state.clip = state.clip ? screen.Intersection(*state.clip) : screen;
  for (std::size_t i = 0; i < object.childCount(); ++i) {
    Visit(*object.GetChild(i), state, paint, false);
  }
}

void Canvas::VisitGraphics(GameObject& object, const WalkState& state, const RectF& screen,
                           UiPaint* paint) {
  for (std::size_t i = 0; i < object.componentCount(); ++i) {
    auto* graphic = dynamic_cast<Graphic*>(object.GetComponentAt(i));
    if (!graphic || !graphic->isActiveAndEnabled()) continue;
    if (paint) {
      paint->alpha = state.alpha;
      if (state.clip) paint->list.PushClip(*state.clip);
      graphic->Draw(*paint, screen);
      if (state.clip) paint->list.PopClip();
    }
    // Alpha plays no part here: a fully transparent graphic can still be hit.
    if (graphic->raycastTarget && state.blocks) {
      RectF hit = state.clip ? screen.Intersection(*state.clip) : screen;
      hit_targets_.push_back({graphic, hit, state.interactable});
    }
  }
}

void Canvas::OnEnable() {
  app().Service<ScreenDrawers>().Add(*this);
  app().Service<EventSystem>().AddCanvas(*this);
}

void Canvas::OnDisable() {
  // Both services were given this canvas by reference in OnEnable, so each registration there
  // needs its removal here.
  app().Service<ScreenDrawers>().Remove(*this);
  app().Service<EventSystem>().RemoveCanvas(*this);
}

}  // namespace zelvaro
