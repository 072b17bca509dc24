/*
 * Tracks one avatar's freeze as a flag, a pending request and a list of end times.
 */
#include "match/rules/FreezeMachine.h"

#include <algorithm>

namespace zelvaro::rules {

bool FreezeMachine::OnFreezePower(bool grounded, double now) {
  if (!grounded) {
    freezeWhenGrounded_ = true;
    return false;
  }
  StartTimedFreeze(now);
  return true;
}

bool FreezeMachine::OnPhysicsStep(bool grounded, double now) {
  if (!freezeWhenGrounded_ || !grounded) return false;
  // Cleared so that one landing starts one freeze, however many powers arrived in the air.
  freezeWhenGrounded_ = false;
  StartTimedFreeze(now);
  return true;
}

bool FreezeMachine::Update(double now) {
  auto due = [now](double end) { return end <= now; };
  if (std::none_of(freezeEnds_.begin(), freezeEnds_.end(), due)) return false;
  std::erase_if(freezeEnds_, due);
  // Clears the flag even if later ends remain: powers at 0 and 3 unfreeze at 5, and the end at 8
  // clears it again.
  isFrozen_ = false;
  return true;
}

void FreezeMachine::StartTimedFreeze(double now) {
  isFrozen_ = true;
  freezeEnds_.push_back(now + kFreezePowerSeconds);
}

}  // namespace zelvaro::rules
