/*
 * Decides from relative velocity when a ball attaches to an avatar and when it comes loose.
 */
#include "match/rules/BallStickiness.h"

namespace zelvaro::rules {

bool ShouldStick(const StickySettings& settings, Vector2 ballVelocity, Vector2 avatarVelocity,
                 double now, double lastDetachTime) {
  if (now - lastDetachTime < settings.reattachDelay) return false;
  return (ballVelocity - avatarVelocity).magnitude() < settings.stickRelativeSpeed;
}

// Between the two default thresholds, 2.5 and 5, neither test is true, so a stuck ball stays
// stuck.
bool ShouldDetach(const StickySettings& settings, Vector2 ballVelocity, Vector2 avatarVelocity) {
  return (ballVelocity - avatarVelocity).magnitude() > settings.detachRelativeSpeed;
}

}  // namespace zelvaro::rules
