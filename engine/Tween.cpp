/*
 * Runs timed changes as coroutines on a Behaviour. TweenMove and TweenValue each wrap their change
 * in a step function and start Drive with it; Drive does the timing and easing and calls the step
 * once a frame. A step that returns false ends the tween without on_complete.
 */
#include "engine/Tween.h"

#include <cstdint>
#include <utility>

#include "engine/App.h"
#include "engine/Behaviour.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"

namespace zelvaro {
namespace {

// Calls step with the eased progress once a frame until it reaches 1; false if stopped early.
// Progress is counted in the clock's whole microseconds, so a tween of n frames ends on frame n.
Routine Drive(TweenSettings settings, std::function<bool(float)> step) {
  const Clock& clock = App::Current().clock();
  const std::int64_t start = clock.time();
  const std::int64_t duration = Clock::ToMicros(settings.duration);
  while (true) {
    // Waiting comes first, so even a tween of zero duration makes its first step in a later frame,
    // not inside the call that started it.
    co_await NextFrame();
    const std::int64_t elapsed = clock.time() - start;
    // A duration of 1,000,000 microseconds with 250,000 elapsed gives 0.25. Reaching or passing
    // the end gives exactly 1, as does a duration of 0 or less, which also avoids the division.
    const float t = duration > 0 && elapsed < duration
                        ? static_cast<float>(elapsed) / static_cast<float>(duration)
                        : 1;
    if (!step(Evaluate(settings.ease, t))) co_return;
    // The end is judged by the raw progress, not by the eased value passed to step.
    if (t >= 1) break;
  }
  if (settings.on_complete) settings.on_complete();
}

Vector3 PositionOf(GameObject& object, bool local) {
  return local ? object.transform().localPosition : object.transform().position();
}

}  // namespace

RoutineHandle TweenMove(Behaviour& runner, GameObject& object, Vector3 target,
                        TweenSettings settings) {
  const bool local = settings.local;
  const Vector3 start = PositionOf(object, local);
  ObjectRef<GameObject> moved(&object);
  // Everything is captured by value because the step outlives this call; the ObjectRef tells it
  // when the object has been destroyed.
  auto step = [moved, start, target, local](float progress) {
    if (!moved) return false;
    const Vector3 at = progress >= 1 ? target : Vector3::Lerp(start, target, progress);
    if (local) {
      moved->transform().localPosition = at;
    } else {
      moved->transform().SetPosition(at);
    }
    return true;
  };
  return runner.StartCoroutine(Drive(std::move(settings), std::move(step)));
}

RoutineHandle TweenValue(Behaviour& runner, float from, float to,
                         std::function<void(float)> on_update, TweenSettings settings) {
  auto step = [from, to, on_update = std::move(on_update)](float progress) {
    // The end value is handed over as given, free of rounding; before that, 10 to 20 at progress
    // 0.25 gives 12.5.
    on_update(progress >= 1 ? to : from + (to - from) * progress);
    return true;
  };
  return runner.StartCoroutine(Drive(std::move(settings), std::move(step)));
}

}  // namespace zelvaro
