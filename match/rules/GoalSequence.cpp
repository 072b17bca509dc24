/*
 * Steps from Idle through Grounding, Frozen and Reset back to Idle. `Begin` starts the run; each
 * `Advance` call moves on by at most one stage and returns the actions due, an empty set meaning
 * nothing to do this frame.
 */
#include "match/rules/GoalSequence.h"

#include <cassert>

namespace zelvaro::rules {

GoalActions GoalSequence::Begin(double now) {
  assert(!Running() && "a goal sequence is already running");
  stage_ = Stage::Grounding;
  since_ = now;
  return GoalActions{}.Add(GoalAction::FreezeBall);
}

GoalActions GoalSequence::Advance(double now, bool bothGrounded) {
  double elapsed = now - since_;
  switch (stage_) {
    case Stage::Idle: return {};
    case Stage::Grounding:
      if (!bothGrounded && elapsed < timeline_.groundingTimeout) return {};
      stage_ = Stage::Frozen;
      // The next wait counts from the frame that noticed the change, so a late frame delays the
      // later stages instead of shortening them.
      since_ = now;
      return GoalActions{}.Add(GoalAction::FreezePlayers).Add(GoalAction::TrailOff);
    case Stage::Frozen:
      if (elapsed < timeline_.frozenBeforeReset) return {};
      stage_ = Stage::Reset;
      since_ = now;
      return GoalActions{}.Add(GoalAction::ResetPositions);
    case Stage::Reset:
      if (elapsed < timeline_.resetBeforeResume) return {};
      stage_ = Stage::Idle;
      return GoalActions{}
          .Add(GoalAction::TrailOn)
          .Add(GoalAction::Unfreeze)
          .Add(GoalAction::Rearm);
  }
  return {};
}

}  // namespace zelvaro::rules
