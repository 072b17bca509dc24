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
  return {(screen.x - fit.x) / scale, (screen.y - fit.y) / scale};
}

void Canvas::Layout() { Walk(nullptr); }

void Canvas::DrawScreen(ScreenDrawContext& context) {
  UiPaint paint{app(), context.list, context.textures, scaleFactor(), 1};
  Walk(&paint);
}

void Canvas::Walk(UiPaint* paint) {
  hit_targets_.clear();
  fit_ = fitRect();
  factor_ = scaleFactor();
  WalkState root;
  root.local = referenceRect();
  Visit(gameObject(), root, paint, true);
}

void Canvas::Visit(GameObject& object, const WalkState& parent, UiPaint* paint, bool root) {
  if (!object.activeInHierarchy()) return;
  if (!root && object.GetComponent<Canvas>()) return;
  WalkState state = parent;
  if (auto* rect = object.GetComponent<RectTransform>(); rect && !root) {
    state.local = rect->LocalRect(parent.local);
    Vector3 scale = object.transform().localScale;
    Vector2 pivot{state.local.x + rect->pivot.x * state.local.width,
                  state.local.y + rect->pivot.y * state.local.height};
    state.map.scale = {parent.map.scale.x * scale.x, parent.map.scale.y * scale.y};
    state.map.offset = parent.map.Apply(Vector2{pivot.x * (1 - scale.x), pivot.y * (1 - scale.y)});
  }
  RectF canvas_rect = state.map.Apply(state.local);
  RectF screen{fit_.x + canvas_rect.x * factor_, fit_.y + canvas_rect.y * factor_,
               canvas_rect.width * factor_, canvas_rect.height * factor_};
  if (auto* rect = object.GetComponent<RectTransform>()) rect->SetResolved(canvas_rect, screen);
  if (auto* group = object.GetComponent<CanvasGroup>()) {
    state.alpha *= group->alpha;
    state.interactable = state.interactable && group->interactable;
    state.blocks = state.blocks && group->blocksRaycasts;
  }
  for (Graphic* graphic : object.GetComponents<Graphic>()) {
    if (!graphic->isActiveAndEnabled()) continue;
    if (paint) {
      paint->alpha = state.alpha;
      if (state.clip) paint->list.PushClip(*state.clip);
      graphic->Draw(*paint, screen);
      if (state.clip) paint->list.PopClip();
    }
    if (graphic->raycastTarget && state.blocks) {
      RectF hit = state.clip ? screen.Intersection(*state.clip) : screen;
      hit_targets_.push_back({graphic, hit, state.interactable});
    }
  }
  if (object.GetComponent<RectMask>()) {
    state.clip = state.clip ? screen.Intersection(*state.clip) : screen;
  }
  for (std::size_t i = 0; i < object.childCount(); ++i) {
    Visit(*object.GetChild(i), state, paint, false);
  }
}

void Canvas::OnEnable() {
  app().Service<ScreenDrawers>().Add(*this);
  app().Service<EventSystem>().AddCanvas(*this);
}

void Canvas::OnDisable() {
  app().Service<ScreenDrawers>().Remove(*this);
  app().Service<EventSystem>().RemoveCanvas(*this);
}

}  // namespace zelvaro
