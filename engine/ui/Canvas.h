#pragma once

// The root of a widget tree. Its layout space is the reference resolution (1080 reference pixels
// tall; 2220 wide on a 37:18 viewport), fitted to its worldCamera's pixel viewport (the whole
// Screen when worldCamera is null): scale = viewport height / 1080, the width follows the
// viewport's aspect. Each layout pass resolves every RectTransform of the subtree parent before
// child, and lists the raycast targets in draw order (depth first, children in order) for the
// event system. As a ScreenDrawer it adds the widgets' geometry to the camera's draw list in that
// same order, RectMask subtrees inside a clip. A Canvas below another canvas draws itself.

#include <optional>
#include <vector>

#include "common/base/Vector.h"
#include "engine/Behaviour.h"
#include "engine/ObjectRef.h"
#include "engine/render/Camera.h"
#include "engine/render/RectF.h"
#include "engine/render/ScreenDrawer.h"

namespace zelvaro {

class Graphic;
struct UiPaint;

// One raycast target of the last layout pass.
struct UiHitTarget {
  Graphic* graphic = nullptr;
  RectF screen;                // the graphic's rectangle, clipped by the masks above it
  bool interactable = true;    // false when a CanvasGroup above says so
};

class Canvas : public Behaviour, public ScreenDrawer {
 public:
  static constexpr float kReferenceWidth = 2220;
  static constexpr float kReferenceHeight = 1080;

  ObjectRef<Camera> worldCamera;

  void SetSortingOrder(int order) { sorting_order_ = order; }
  // Canvases with a higher order draw later and take presses first.
  int sortingOrder() const override { return sorting_order_; }
  // worldCamera while it is enabled; else null (drawn over the whole screen).
  const Camera* camera() const override;

  // Screen pixels the canvas is fitted to, and screen pixels per reference pixel.
  RectF fitRect() const;
  float scaleFactor() const;
  // The canvas's own rectangle in reference pixels (origin at the fit rectangle's lower left).
  RectF referenceRect() const;
  Vector2 ScreenToCanvas(Vector2 screen) const;

  // Resolves every rectangle and rebuilds the raycast targets.
  void Layout();
  const std::vector<UiHitTarget>& hitTargets() const { return hit_targets_; }

  void DrawScreen(ScreenDrawContext& context) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct WalkState;
  void Walk(UiPaint* paint);
  void Visit(GameObject& object, const WalkState& parent, UiPaint* paint, bool root);
  void VisitGraphics(GameObject& object, const WalkState& state, const RectF& screen,
                     UiPaint* paint);

  int sorting_order_ = 0;
  RectF fit_;          // fitRect() and scaleFactor() for the pass running
  float factor_ = 1;
  std::vector<UiHitTarget> hit_targets_;
};

}  // namespace zelvaro
