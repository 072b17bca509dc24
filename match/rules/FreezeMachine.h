#pragma once

#include <vector>

namespace zelvaro::rules {

// How long the freeze power holds an opponent, seconds of game time.
inline constexpr double kFreezePowerSeconds = 5.0;

// The freeze state of one avatar on the server: the freeze power freezes a standing avatar at
// once and an airborne one when it lands (pending); every timed freeze sets `isFrozen` when it
// starts and clears it when it ends, so the earliest end unfreezes and a second power during a
// freeze does not extend it. The goal sequence sets and clears `isFrozen` directly.
class FreezeMachine {
 public:
  bool isFrozen() const { return isFrozen_; }
  bool freezeWhenGrounded() const { return freezeWhenGrounded_; }

  // The opponent used the freeze power at `now`. Returns true when a timed freeze started.
  bool OnFreezePower(bool grounded, double now);

  // The pending-freeze check of every physics step. Returns true when a timed freeze started.
  bool OnPhysicsStep(bool grounded, double now);

  // Ends every timed freeze due by `now` (checked every frame). Returns true when one ended,
  // which cleared `isFrozen`.
  bool Update(double now);

  void SetFrozen(bool frozen) { isFrozen_ = frozen; }

 private:
  void StartTimedFreeze(double now);

  bool isFrozen_ = false;
  bool freezeWhenGrounded_ = false;
  std::vector<double> freezeEnds_;  // game time at which each running timed freeze ends
};

}  // namespace zelvaro::rules
