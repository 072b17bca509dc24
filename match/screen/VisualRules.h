#pragma once

#include <string_view>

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

// The head's expression: "cry" just after its side conceded, "laugh" just after it scored (the
// goal's own freeze does not hide them), "hit" while frozen, "nervous" while the ball is behind
// it (towards its own goal), else "idle".
std::string_view HeadExpression(bool sideOne, float headX, float ballX, bool frozen, bool laughing,
                                bool crying);

}  // namespace zelvaro::visuals
