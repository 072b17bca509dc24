#pragma once

// What a panel's "mode" looks like: on the object's Animator, mode 0 brings the object in (it
// fades in and grows from a little smaller), mode 1 sends it away the same way back. Presses
// reach the object only while it is coming or standing in. The motion runs on real time so it
// keeps pace with opening_animation's real-time delays. An object that becomes active starts
// from away when startAway is set (a panel), else stands in at once (the menu itself).

#include "engine/Behaviour.h"

namespace zelvaro {

class Animator;
class CanvasGroup;

class ModeMotion : public Behaviour {
 public:
  static constexpr float kSeconds = 0.45f;    // a whole way in or out
  static constexpr float kAwayScale = 0.92f;  // the size away, of the standing size

  bool startAway = true;

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

  // 0 away, 1 standing in.
  float shown() const { return shown_; }

 private:
  void Apply();
  Animator* animator_ = nullptr;
  CanvasGroup* group_ = nullptr;
  float shown_ = 1;
};

}  // namespace zelvaro
