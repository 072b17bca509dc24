#pragma once

#include "common/base/Vector.h"

namespace zelvaro::rules {

struct StickySettings {
  float stickRelativeSpeed = 2.5f;   // below this relative speed (units/s) a touch sticks
  float detachRelativeSpeed = 5.0f;  // above it a stuck ball comes free
  float reattachDelay = 0.2f;        // seconds after a release before the ball sticks again
};

// The ball meets an avatar while no joint holds it: it sticks when the avatar has a body, the
// last release is at least `reattachDelay` ago and the two move at nearly the same velocity.
bool ShouldStick(const StickySettings& settings, Vector2 ballVelocity, Vector2 avatarVelocity,
                 double now, double lastDetachTime);

// A stuck ball comes free when the two move apart quickly.
bool ShouldDetach(const StickySettings& settings, Vector2 ballVelocity, Vector2 avatarVelocity);

}  // namespace zelvaro::rules
