/*
 * Turns a goal or a final score into what one phone counts or plays.
 */
#include "match/rules/GoalTally.h"

namespace zelvaro::rules {

GoalTally TallyGoal(Role scorer, Role localSide) {
  if (scorer == localSide) return {.ownGoal = true, .crownsAdded = 1, .goalsAdded = 1};
  // Fields not named keep their zero defaults, so a conceded goal adds no crowns.
  return {.ownGoal = false, .concededAdded = 1};
}

std::optional<int> EndOfMatchSound(Role localSide, int goalsPlayer1, int goalsPlayer2) {
  if (goalsPlayer1 == goalsPlayer2) return std::nullopt;
  bool won = localSide == Role::Player1 ? goalsPlayer1 > goalsPlayer2 : goalsPlayer2 > goalsPlayer1;
  return won ? kWinSound : kLossSound;
}

}  // namespace zelvaro::rules
