#pragma once

#include <string_view>

#include "common/base/Vector.h"

namespace zelvaro::rules {

// The head squeeze: while both players' head areas hold the ball, time accumulates; once it
// reaches `headRequiredSeconds` the server lifts the ball out. Fed with the ball's trigger stay
// and leave reports, whose area tags name the heads ("headpl1", "headpl2").
struct HeadSqueeze {
  bool head1Touch = false;
  bool head2Touch = false;
  float headSimulTime = 0.0f;  // seconds

  bool BothTouching() const { return head1Touch && head2Touch; }

  // A stay report for an area with `tag`, once per physics step of `stepSeconds`. Returns true
  // when both heads touch after it: the time grew and the indicator is to be shown.
  bool OnStay(std::string_view tag, float stepSeconds);

  // A leave report. Returns true when not both heads touch afterwards: the time was reset and
  // the indicator is to be hidden.
  bool OnExit(std::string_view tag);

  // Checked every frame: the squeeze has lasted long enough to lift the ball.
  bool ShouldLift(float headRequiredSeconds) const { return headSimulTime >= headRequiredSeconds; }

  // After the lift: nobody touches, no time; the indicator is to be hidden.
  void Release() { *this = {}; }
};

// Where the lifted ball goes: `headLiftAmount` units straight up; it then stands still.
inline Vector2 LiftedBallPosition(Vector2 position, float headLiftAmount) {
  return {position.x, position.y + headLiftAmount};
}

}  // namespace zelvaro::rules
