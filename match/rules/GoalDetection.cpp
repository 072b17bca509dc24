/*
 * Maps the tag of the area the ball entered to a scorer and a serve side; any other tag is no
 * goal.
 */
#include "match/rules/GoalDetection.h"

namespace zelvaro::rules {

std::optional<Goal> DetectGoal(bool armed, std::string_view areaTag) {
  if (!armed) return std::nullopt;
  if (areaTag == "LeftNet") return Goal{Role::Player1, ServeTarget::Right};
  if (areaTag == "RightNet") return Goal{Role::Player2, ServeTarget::Left};
  return std::nullopt;
}

std::string_view ServeTargetName(ServeTarget target) {
  return target == ServeTarget::Right ? "right" : "left";
}

}  // namespace zelvaro::rules
