/*
 * Checks a kick request against conditions gathered beforehand; a request that fails several gets
 * only the earliest verdict.
 */
#include "match/rules/KickAcceptance.h"

namespace zelvaro::rules {

KickVerdict EvaluateKick(const KickConditions& c) {
  if (!c.ballBodyExists || !c.ballSimulated) return KickVerdict::BallFrozenOrMissing;
  if (!c.kickerGiven) return KickVerdict::NoKicker;
  if (c.headSqueezed) return KickVerdict::HeadSqueeze;
  if (c.ballInForbiddenArea) return KickVerdict::BallInForbiddenArea;
  // The lock ends at `kickLockUntil` itself: with a lock until 12.5, a kick at 12.4 is refused and
  // one at 12.5 goes on to the next check.
  if (c.now < c.kickLockUntil) return KickVerdict::Locked;
  if (!c.kickerHasController) return KickVerdict::NoController;
  if (!c.inKickRange) return KickVerdict::OutOfReach;
  return KickVerdict::Accepted;
}

std::string_view KickVerdictName(KickVerdict verdict) {
  switch (verdict) {
    case KickVerdict::Accepted: return "accepted";
    case KickVerdict::BallFrozenOrMissing: return "ball frozen or missing";
    case KickVerdict::NoKicker: return "no kicker";
    case KickVerdict::HeadSqueeze: return "head squeeze";
    case KickVerdict::BallInForbiddenArea: return "ball in a no-ball rectangle";
    case KickVerdict::Locked: return "kick lock";
    case KickVerdict::NoController: return "kicker has no controller";
    case KickVerdict::OutOfReach: return "out of reach";
  }
  // Reached only for a value outside the enumeration; a new verdict needs its own case above.
  return "?";
}

}  // namespace zelvaro::rules
