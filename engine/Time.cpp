/*
 * Answers time queries in float seconds by reading the current App's clock, which counts whole
 * microseconds. Apart from fixedDeltaTime, which is a constant, each call looks the App up again,
 * so nothing is cached here between frames or Apps.
 */
#include "engine/Time.h"

#include "engine/App.h"

namespace zelvaro {
namespace {

const Clock& CurrentClock() {
  return App::Current().clock();
}

}  // namespace

float Time::time() {
  const Clock& clock = CurrentClock();
  return Clock::ToSeconds(clock.inFixedStep() ? clock.fixedTime() : clock.time());
}

float Time::deltaTime() {
  const Clock& clock = CurrentClock();
  return Clock::ToSeconds(clock.inFixedStep() ? Clock::kFixedStepMicros : clock.deltaTime());
}

float Time::unscaledTime() {
  return Clock::ToSeconds(CurrentClock().unscaledTime());
}

float Time::unscaledDeltaTime() {
  return Clock::ToSeconds(CurrentClock().unscaledDeltaTime());
}

float Time::fixedDeltaTime() {
  return Clock::ToSeconds(Clock::kFixedStepMicros);
}

float Time::fixedTime() {
  return Clock::ToSeconds(CurrentClock().fixedTime());
}

float Time::timeScale() {
  return CurrentClock().timeScale();
}

void Time::SetTimeScale(float scale) {
  App::Current().clock().SetTimeScale(scale);
}

float Time::realtimeSinceStartup() {
  return App::Current().realtimeSinceStartup();
}

int Time::frameCount() {
  // The narrowing holds up to 2,147,483,647 frames, over a year at 60 frames a second.
  return static_cast<int>(CurrentClock().frameCount());
}

}  // namespace zelvaro
