#include "match/rules/BallStickiness.h"

namespace zelvaro::rules {

bool ShouldStick(const StickySettings& settings, Vec2 ballVelocity, Vec2 avatarVelocity, double now,
                 double lastDetachTime) {
  if (now - lastDetachTime < settings.reattachDelay) return false;
  return Length(ballVelocity - avatarVelocity) < settings.stickRelativeSpeed;
}

bool ShouldDetach(const StickySettings& settings, Vec2 ballVelocity, Vec2 avatarVelocity) {
  return Length(ballVelocity - avatarVelocity) > settings.detachRelativeSpeed;
}

}  // namespace zelvaro::rules
