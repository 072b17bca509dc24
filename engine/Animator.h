#pragma once

// A stand-in for an animation state machine: named integer, float, bool and trigger parameters
// that game behaviours set and visual behaviours read, plus the name of the state last played.
// A trigger stays set until ConsumeTrigger or ResetTrigger clears it; triggerCount counts every
// SetTrigger, so a test can see a trigger fired even after it was consumed.

#include <map>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"

namespace zelvaro {

class Animator : public Behaviour {
 public:
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;  // 0 when never set
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;  // 0 when never set
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;  // false when never set

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;
  // True (and cleared) when the trigger was set.
  bool ConsumeTrigger(std::string_view name);
  int triggerCount(std::string_view name) const;

  void Play(std::string_view state) { current_state_ = state; }
  const std::string& currentState() const { return current_state_; }

  float speed = 1;  // playback speed factor for visual behaviours

 private:
  template <typename T>
  static T Read(const std::map<std::string, T, std::less<>>& values, std::string_view name);

  std::map<std::string, int, std::less<>> integers_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, bool, std::less<>> bools_;
  std::map<std::string, bool, std::less<>> triggers_;
  std::map<std::string, int, std::less<>> trigger_counts_;
  std::string current_state_;
};

}  // namespace zelvaro
