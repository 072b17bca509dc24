#pragma once

#include <optional>

#include "match/Role.h"

namespace zelvaro::rules {

// What one phone does with a goal, counted from its own player's point of view.
struct GoalTally {
  bool ownGoal = false;   // the local player scored: show "gool_me", else "gool_you"
  int crownsAdded = 0;    // added to "number_crown" + season
  int goalsAdded = 0;     // added to "goals"
  int concededAdded = 0;  // added to "goals_un"
};

GoalTally TallyGoal(Role scorer, Role localSide);

// The end-of-match sound of one phone: nothing on a draw, 12 (win) or 13 (loss) otherwise; a
// 1-based index into the match's sound bank.
std::optional<int> EndOfMatchSound(Role localSide, int goalsPlayer1, int goalsPlayer2);

inline constexpr int kWinSound = 12;
inline constexpr int kLossSound = 13;

}  // namespace zelvaro::rules
