#pragma once

// Moves an object to a target over a time along an easing curve, as a routine of the behaviour
// that asks (so it stops with that behaviour, like its other routines). Game time: scaled, held
// while timeScale is 0. The object's position is set once a frame in the routine stage; the
// last frame puts it exactly on the target, then on_complete runs. If the object is destroyed
// on the way, the tween ends without calling on_complete.

#include <functional>

#include "common/base/Vector.h"
#include "engine/Easing.h"
#include "engine/Routine.h"

namespace zelvaro {

class Behaviour;
class GameObject;

struct TweenSettings {
  float duration = 1;  // seconds; 0 or less arrives in the next frame
  Ease ease = Ease::Linear;
  bool local = false;  // move localPosition instead of the world position
  std::function<void()> on_complete;
};

RoutineHandle TweenMove(Behaviour& runner, GameObject& object, Vector3 target,
                        TweenSettings settings);

// A value from `from` to `to`, handed to on_update every frame (the last call gets `to`).
RoutineHandle TweenValue(Behaviour& runner, float from, float to,
                         std::function<void(float)> on_update, TweenSettings settings);

}  // namespace zelvaro
