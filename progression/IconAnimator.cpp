/*
 * Flies pooled icons from a start point to a fixed target. An icon is either idle in the queue or
 * in flight: Animate takes it from the front, and the tween's completion hides it, returns it to
 * the back and counts the arrival. Awake must run first, since it makes the pool.
 */
#include "progression/IconAnimator.h"

#include <cmath>
#include <sstream>

#include "common/base/Log.h"
#include "common/base/Random.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "engine/render/Camera.h"

namespace zelvaro {
namespace {

std::string Text(Vector3 v) {
  std::ostringstream out;
  out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return out.str();
}

}  // namespace

void IconAnimator::Awake() {
  // Without a target, the configured targetPosition stays in force.
  if (target != nullptr) targetPosition = target->transform().position();
  PrepareCoins();
}

void IconAnimator::PrepareCoins() {
  for (int i = 0; i < maxCoins; ++i) {
    GameObject* icon = GameObject::Create(iconName, &gameObject());
    icon->SetActive(false);
    coinsQueue_.push_back(icon);
  }
}

void IconAnimator::AddCoinsFromScreen(Vector3 screenPosition, int amount) {
  Vector3 world = screenPosition;
  if (Camera* camera = Camera::main()) {
    // A camera at z -10 gives a depth of 10. With no main camera the screen point is used as a
    // world point.
    const float depth = std::fabs(camera->gameObject().transform().position().z);
    world = camera->ScreenToWorldPoint({screenPosition.x, screenPosition.y, depth});
  }
  LogInfo("Input Screen Position: " + Text(screenPosition) + ", World Position: " + Text(world));
  Animate({world.x, world.y, 0}, amount);
}

void IconAnimator::Animate(Vector3 position, int amount) {
  for (int i = 0; i < amount; ++i) {
    // With the default pool of 10 idle, a request for 15 flies ten.
    if (coinsQueue_.empty()) continue;
    GameObject* icon = coinsQueue_.front();
    coinsQueue_.pop_front();
    icon->SetActive(true);
    icon->transform().SetPosition({position.x + Random::Range(-spread, spread), position.y, position.z});
    TweenSettings settings;
    settings.duration = Random::Range(minAnimDuration, maxAnimDuration);
    settings.ease = easeType;
    settings.on_complete = [this, icon] {
      icon->SetActive(false);
      coinsQueue_.push_back(icon);
      ++coins_;
    };
    TweenMove(*this, *icon, targetPosition, std::move(settings));
  }
}

}  // namespace zelvaro
