#pragma once

#include <optional>
#include <string_view>

#include "common/base/Vector.h"
#include "match/templates/GoalDef.h"

namespace zelvaro::visuals {

// The rules of the match's phone-side pictures, as pure functions of what the phone sees.

// The sideways skew of a struck goal net, world units, t seconds into a wobble of `duration`:
// a decaying swing, e^(-3a) x direction x amplitude x sin(frequency x a) with a = t / duration
// clamped to 0..1; 0 at and after the end.
float NetWobbleSkew(float t, float duration, float amplitude, float frequency, float direction);

// The kick arrow's turn in degrees for the side (1 or 2) with the ball `ahead` units in front of
// the avatar (towards the side's attacking goal): flat far from the ball, turned a quarter up
// when close (the high kick's closeness factor). For a picture pointing towards +x.
float KickArrowDegrees(int side, float ahead);

// The head's expression: "hit" for a moment after the ball struck it in the air (over
// everything else), "cry" just after its side conceded, "laugh" just after it scored (the goal's
// own freeze does not hide them), "hit" while frozen, "nervous" while the ball is behind it
// (towards its own goal), else "idle".
std::string_view HeadExpression(bool sideOne, float headX, float ballX, bool frozen, bool laughing,
                                bool crying, bool struckInAir = false);

// Where the ball strikes a head: the point of the ball's circle nearest the head circle's centre
// while the two circles overlap (world units); nothing while they are apart, or while the ball
// is below the head's lower half (a ball on the ground against the chin is no hit).
std::optional<Vector2> HeadContact(Vector2 ball, float ballRadius, Vector2 head, float headRadius);

// Which goal's net the ball rests against: -1 the goal at -x, +1 the one at +x, 0 neither. The net
// a ball can strike without scoring is the goal's roof, from the goal line to the side wall
// (`halfLength`), whose top slopes up from the crossbar; the ball touches it when its circle
// comes within `reach` of the roof's outline (the phone draws the ball between snapshots, so
// the instant of a bounce is seldom drawn).
int NetTouchedByBall(Vector2 ball, float ballRadius, const GoalDef& goal, float halfLength,
                     float reach = 0.15f);

// The head-squeeze countdown's fill, 1 when the squeeze begins down to 0 after `duration`
// seconds (0 at once for no duration).
float SqueezeFill(float elapsed, float duration);

}  // namespace zelvaro::visuals
