/*
 * Runs the countdown from the component's own callbacks. OnEnable resets the clock, Update
 * advances it and writes the fill, and LateUpdate places the widget over the ball whether or not
 * the clock is running.
 */
#include "match/screen/tach2head_set.h"

#include "common/base/Log.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "match/screen/VisualRules.h"

namespace zelvaro {

void tach2head_set::OnEnable() {
  running_ = false;
  // With no ball in the scene running_ stays false, so Update does nothing until the next enable.
  if (GameObject::FindWithTag("Ball") == nullptr) return;
  if (!targetImage) {
    LogWarning("tach2head_set: هیچ Imageای تنظیم نشده است.");
    return;
  }
  elapsed_ = 0;
  running_ = duration > 0;
  targetImage->fillAmount = fill();
}

void tach2head_set::OnDisable() { running_ = false; }

void tach2head_set::Update() {
  if (!running_) return;
  elapsed_ += Time::deltaTime();
  // Stopping the clock before the write below still gives the final frame its fill, for an elapsed
  // time at or past `duration`.
  if (elapsed_ >= duration) running_ = false;
  if (targetImage) targetImage->fillAmount = fill();
}

float tach2head_set::fill() const { return visuals::SqueezeFill(elapsed_, duration); }

void tach2head_set::LateUpdate() {
  GameObject* ball = GameObject::FindWithTag("Ball");
  if (ball == nullptr || !camera || !canvas) return;
  const Vector3 at = ball->transform().position();
  // The offset is added in world units before projecting, so the gap on screen follows the
  // camera's scale.
  const Vector3 screen = camera->WorldToScreenPoint({at.x, at.y + heightAboveBall, 0});
  RectTransform& rect = RectTransform::Of(gameObject());
  rect.anchorMin = rect.anchorMax = {0, 0};
  rect.pivot = {0.5f, 0.5f};
  rect.anchoredPosition = canvas->ScreenToCanvas({screen.x, screen.y});
}

}  // namespace zelvaro
