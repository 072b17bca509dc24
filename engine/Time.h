#pragma once

// The current App's clock in seconds (see Clock.h for how a frame advances it). Inside a fixed
// step, time() is fixedTime() and deltaTime() is fixedDeltaTime(), so fixed-step code reads
// the step it is in.

namespace zelvaro {

class Time {
 public:
  static float time();       // game time at the start of this frame (scaled)
  static float deltaTime();  // game seconds of this frame
  static float unscaledTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();  // 0.02
  static float fixedTime();       // game time of the last fixed step
  static float timeScale();
  // 0 stops game time, fixed steps and game-time waits; negative values count as 0.
  static void SetTimeScale(float scale);
  static float realtimeSinceStartup();
  static int frameCount();  // frames begun so far; 1 in the first frame
};

}  // namespace zelvaro
