#pragma once

// The time of one App, counted in whole microseconds so that sums are exact and runs are
// deterministic. Time.h reads it in seconds.
//
// Each frame advances unscaled time by the frame's duration and game time by that duration times
// timeScale. Game time feeds the fixed-step accumulator; a frame runs every fixed step (0.02 s)
// that is due, but at most kMaxFixedStepsPerFrame: after a long stall the excess whole steps are
// dropped (the remainder below one step is kept), so physics falls behind game time instead of
// spiralling. Tests that step physics use frames of at most 0.16 s.

#include <cstdint>

namespace zelvaro {

class Clock {
 public:
  static constexpr std::int64_t kMicrosPerSecond = 1'000'000;
  static constexpr std::int64_t kFixedStepMicros = 20'000;
  static constexpr int kMaxFixedStepsPerFrame = 8;

  static std::int64_t ToMicros(double seconds);
  static float ToSeconds(std::int64_t micros) { return static_cast<float>(micros) / 1e6f; }

  // Starts the next frame, unscaled_delta long.
  void BeginFrame(std::int64_t unscaled_delta);
  // True (and fixedTime advanced by one step) while a fixed step is due in this frame.
  bool TakeFixedStep();
  void SetTimeScale(float scale);

  std::int64_t time() const { return time_; }
  std::int64_t deltaTime() const { return delta_; }
  std::int64_t unscaledTime() const { return unscaled_time_; }
  std::int64_t unscaledDeltaTime() const { return unscaled_delta_; }
  std::int64_t fixedTime() const { return fixed_time_; }
  std::int64_t fixedStepCount() const { return fixed_steps_; }
  std::int64_t frameCount() const { return frame_count_; }
  float timeScale() const { return time_scale_; }
  bool inFixedStep() const { return in_fixed_step_; }
  void SetInFixedStep(bool in_fixed_step) { in_fixed_step_ = in_fixed_step; }

 private:
  std::int64_t time_ = 0;
  std::int64_t delta_ = 0;
  std::int64_t unscaled_time_ = 0;
  std::int64_t unscaled_delta_ = 0;
  std::int64_t fixed_time_ = 0;
  std::int64_t fixed_steps_ = 0;
  std::int64_t accumulator_ = 0;
  std::int64_t frame_count_ = 0;
  int steps_this_frame_ = 0;
  float time_scale_ = 1;
  bool in_fixed_step_ = false;
};

}  // namespace zelvaro
