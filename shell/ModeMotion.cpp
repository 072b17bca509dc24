/*
 * Eases a panel in and out by moving shown_ between 0 and 1 towards the end that the Animator's
 * "mode" asks for, then turning it into scale, alpha and press handling.
 */
#include "shell/ModeMotion.h"

#include <algorithm>

#include "engine/Animator.h"
#include "engine/Easing.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace zelvaro {

void ModeMotion::Awake() {
  animator_ = gameObject().GetComponent<Animator>();
  if (animator_ == nullptr) animator_ = gameObject().AddComponent<Animator>();
  group_ = gameObject().GetComponent<CanvasGroup>();
  if (group_ == nullptr) group_ = gameObject().AddComponent<CanvasGroup>();
}

void ModeMotion::OnEnable() {
  shown_ = startAway ? 0 : 1;
  Apply();
}

void ModeMotion::LateUpdate() {
  const bool coming = animator_->GetInteger("mode") == 0;
  const float step = Time::unscaledDeltaTime() / kSeconds;
  const float next = std::clamp(shown_ + (coming ? step : -step), 0.0f, 1.0f);
  // Nothing is rewritten once the motion has settled; the interactable test still catches a mode
  // change in a frame where no time passed.
  if (next == shown_ && group_->interactable == coming) return;
  shown_ = next;
  Apply();
}

void ModeMotion::Apply() {
  const bool coming = animator_->GetInteger("mode") == 0;
  const float eased = Evaluate(Ease::OutQuad, shown_);
  const float scale = kAwayScale + (1 - kAwayScale) * eased;
  gameObject().transform().localScale = {scale, scale, 1};
  group_->alpha = eased;
  group_->interactable = coming;
  // A leaving panel no longer reacts but keeps catching presses until it is gone.
  group_->blocksRaycasts = coming || shown_ > 0;
}

}  // namespace zelvaro
