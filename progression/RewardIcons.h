#pragma once

// The pictures of an icon animator's flying icons: one widget per pooled icon on the canvas,
// shown while its icon flies and placed each frame where the icon is (its world point through
// the main camera to the screen, then to the canvas). The animator moves the icons with the
// engine's tweens; this only draws them.

#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/render/Sprite.h"
#include "progression/PanelKit.h"

namespace zelvaro {

class Canvas;
class IconAnimator;
class RectTransform;

class RewardIcons : public Behaviour {
 public:
  IconAnimator* animator = nullptr;
  // The counter widget the icons fly to; each frame the animator's target is its centre, so a
  // counter that moves with its menu is still where they land. Null: the animator's own target.
  GameObject* counter = nullptr;

  void LateUpdate() override;

 private:
  friend RewardIcons& DressRewardIcons(const PanelKit&, GameObject&, IconAnimator&, std::string_view);
  void Collect();
  Canvas* canvas_ = nullptr;
  Sprite sprite_;
  std::vector<GameObject*> icons_;
  std::vector<GameObject*> pictures_;
};

// Dresses the animator's pool with pictures of `sprite` on a layer under canvasRoot (built last,
// so the icons fly over the panels).
RewardIcons& DressRewardIcons(const PanelKit& kit, GameObject& canvasRoot, IconAnimator& animator,
                              std::string_view sprite);

// The world point the main camera shows at a canvas point (the counter an animator flies to).
Vector3 WorldPointOfCanvas(const Canvas& canvas, Vector2 canvasPoint);

}  // namespace zelvaro
