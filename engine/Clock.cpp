/*
 * Advances unscaled and game time once per frame in BeginFrame, then hands out the accumulated
 * game time as fixed steps, one per TakeFixedStep call until it returns false.
 */
#include "engine/Clock.h"

#include <cassert>
#include <cmath>

namespace zelvaro {

std::int64_t Clock::ToMicros(double seconds) {
  return static_cast<std::int64_t>(std::llround(seconds * 1e6));
}

void Clock::BeginFrame(std::int64_t unscaled_delta) {
  assert(unscaled_delta >= 0 && "a frame cannot go back in time");
  ++frame_count_;
  unscaled_delta_ = unscaled_delta;
  unscaled_time_ += unscaled_delta;
  // Rounded to whole microseconds: 16'667 at scale 0.5 gives 8'334.
  delta_ = static_cast<std::int64_t>(
      std::llround(static_cast<double>(unscaled_delta) * static_cast<double>(time_scale_)));
  time_ += delta_;
  accumulator_ += delta_;
  constexpr std::int64_t kCap = kFixedStepMicros * kMaxFixedStepsPerFrame;
  // 210'000 becomes 160'000 + 10'000: eight steps run and 10'000 carries over to the next frame.
  if (accumulator_ > kCap) accumulator_ = kCap + accumulator_ % kFixedStepMicros;
  steps_this_frame_ = 0;
}

bool Clock::TakeFixedStep() {
  if (accumulator_ < kFixedStepMicros || steps_this_frame_ >= kMaxFixedStepsPerFrame) return false;
  accumulator_ -= kFixedStepMicros;
  fixed_time_ += kFixedStepMicros;
  ++fixed_steps_;
  ++steps_this_frame_;
  return true;
}

void Clock::SetTimeScale(float scale) {
  // Negative and NaN scales become 0, so game time never runs backwards.
  time_scale_ = scale > 0 ? scale : 0;
}

}  // namespace zelvaro
