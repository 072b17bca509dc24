#pragma once

#include <optional>
#include <string_view>

#include "common/base/Vector.h"
#include "match/Role.h"

namespace zelvaro::rules {

// Where the ball is served after a goal: towards the side that conceded.
enum class ServeTarget { Left, Right };

struct Goal {
  Role scorer;
  ServeTarget target;  // "right" after a goal of side 1, "left" after one of side 2
};

// The ball entered a trigger area tagged `areaTag`. Side 1 scores in "LeftNet", side 2 in
// "RightNet"; nothing counts while a goal sequence runs (`armed` false).
std::optional<Goal> DetectGoal(bool armed, std::string_view areaTag);

// "left" / "right", the values of the ball's `target`.
std::string_view ServeTargetName(ServeTarget target);

// The ball's position after the goal sequence.
inline Vector2 ServePosition(ServeTarget target, Vector2 ballLeftServe, Vector2 ballRightServe) {
  return target == ServeTarget::Right ? ballRightServe : ballLeftServe;
}

}  // namespace zelvaro::rules
