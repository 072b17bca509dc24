/*
 * Mirrors an animator's pooled icon objects as pictures on a canvas. DressRewardIcons makes the
 * layer and its component; each LateUpdate then pairs new icons with pictures, aims the animator
 * at the counter, and copies every paired icon's visibility and position. icons_ and pictures_ are
 * parallel lists, entry i of one belonging to entry i of the other, so they must grow together.
 */
#include "progression/RewardIcons.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/WidgetKit.h"
#include "progression/IconAnimator.h"

namespace zelvaro {

namespace {

constexpr float kIconSize = 96;

}  // namespace

RewardIcons& DressRewardIcons(const PanelKit& kit, GameObject& canvasRoot, IconAnimator& animator,
                              std::string_view sprite) {
  GameObject* layer = ui::CreateStretched(animator.gameObject().name + "Icons", canvasRoot);
  auto* icons = layer->AddComponent<RewardIcons>();
  icons->animator = &animator;
  icons->canvas_ = canvasRoot.GetComponent<Canvas>();
  icons->sprite_ = kit.atlas.Get(sprite);
  return *icons;
}

// The pool is made when the animator wakes, which may be after the panels are built.
void RewardIcons::Collect() {
  for (GameObject* icon : animator->gameObject().children()) {
    if (icon->name != animator->iconName) continue;
    // Collect can run again over the same children, and this search keeps an icon from getting a
    // second picture.
    if (std::find(icons_.begin(), icons_.end(), icon) != icons_.end()) continue;
    GameObject* picture = ui::CreateWidget("Icon", gameObject(), {0, 0}, {0, 0}, {kIconSize, kIconSize});
    Image* image = ui::AddImage(*picture, Color::White());
    image->sprite = sprite_;
    image->preserveAspect = true;
    // A picture flying over the panels must not catch presses meant for the buttons under it.
    image->raycastTarget = false;
    // The widget is anchored at the canvas corner and pivoted at its middle, so a canvas point can
    // be assigned directly as its position and the picture is centred there.
    RectTransform::Of(*picture).pivot = {0.5f, 0.5f};
    picture->SetActive(false);
    icons_.push_back(icon);
    pictures_.push_back(picture);
  }
}

void RewardIcons::LateUpdate() {
  if (animator == nullptr) return;
  if (icons_.size() < animator->gameObject().childCount()) Collect();
  if (counter != nullptr && canvas_ != nullptr) {
    const RectF rect = RectTransform::Of(*counter).canvasRect();
    // A counter without width has no usable centre yet, so the animator keeps the target it had.
    if (rect.width > 0) animator->targetPosition = WorldPointOfCanvas(*canvas_, rect.center());
  }
  const Camera* camera = Camera::main();
  for (std::size_t i = 0; i < icons_.size(); ++i) {
    const bool flying = icons_[i]->activeSelf();
    SetShown(pictures_[i], flying);
    if (!flying || canvas_ == nullptr) continue;
    const Vector3 world = icons_[i]->transform().position();
    const Vector3 screen = camera != nullptr ? camera->WorldToScreenPoint(world) : world;
    RectTransform::Of(*pictures_[i]).anchoredPosition = canvas_->ScreenToCanvas({screen.x, screen.y});
  }
}

// Runs the drawing path backwards, from canvas to screen to world. With a scale factor of 2 and
// fit.x of 10, canvas x 100 becomes screen x 210. The depth is the camera's distance from the
// plane z = 0, so a camera at z = -10 gives 10. Without a camera the screen point is returned,
// which matches LateUpdate taking world points as screen points in that case.
Vector3 WorldPointOfCanvas(const Canvas& canvas, Vector2 canvasPoint) {
  const RectF fit = canvas.fitRect();
  const Vector3 screen{fit.x + canvasPoint.x * canvas.scaleFactor(), fit.y + canvasPoint.y * canvas.scaleFactor(), 0};
  const Camera* camera = Camera::main();
  if (camera == nullptr) return screen;
  const float depth = std::fabs(camera->gameObject().transform().position().z);
  Vector3 world = camera->ScreenToWorldPoint({screen.x, screen.y, depth});
  world.z = 0;
  return world;
}

}  // namespace zelvaro
