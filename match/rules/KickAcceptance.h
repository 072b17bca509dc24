#pragma once

#include <string_view>

namespace zelvaro::rules {

// What the server knows when an avatar asks to kick the ball, gathered by the ball's controller.
struct KickConditions {
  bool ballBodyExists = false;
  bool ballSimulated = false;  // a frozen ball cannot be kicked
  bool kickerGiven = false;
  bool headSqueezed = false;         // both heads touch the ball
  bool ballInForbiddenArea = false;  // only set when the rectangles are enforced
  double now = 0.0;                  // network time, seconds
  double kickLockUntil = 0.0;        // network time, seconds
  bool kickerHasController = false;  // the kicker carries a `PlayerMovement`
  bool inKickRange = false;
};

// The first failing condition, in the order the server checks them, or Accepted.
enum class KickVerdict {
  Accepted,
  BallFrozenOrMissing,
  NoKicker,
  HeadSqueeze,
  BallInForbiddenArea,
  Locked,
  NoController,
  OutOfReach,
};

KickVerdict EvaluateKick(const KickConditions& conditions);

std::string_view KickVerdictName(KickVerdict verdict);

}  // namespace zelvaro::rules
