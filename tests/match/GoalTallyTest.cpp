/*
 * Checks what a goal adds to the tallies and which sound ends a match, both seen from the local
 * side.
 */
#include "match/rules/GoalTally.h"

#include <gtest/gtest.h>

namespace zelvaro::rules {
namespace {

TEST(GoalTally, each_phone_counts_goals_from_its_own_side) {
  GoalTally mine = TallyGoal(Role::Player2, Role::Player2);
  // ownGoal is true when the two roles match and comes with a goal gained, so it marks a goal for
  // the local side, not one put into its own net.
  EXPECT_TRUE(mine.ownGoal);
  EXPECT_EQ(mine.crownsAdded, 1);
  EXPECT_EQ(mine.goalsAdded, 1);
  EXPECT_EQ(mine.concededAdded, 0);

  GoalTally theirs = TallyGoal(Role::Player2, Role::Player1);
  EXPECT_FALSE(theirs.ownGoal);
  EXPECT_EQ(theirs.crownsAdded, 0);
  EXPECT_EQ(theirs.goalsAdded, 0);
  EXPECT_EQ(theirs.concededAdded, 1);
}

TEST(GoalTally, end_sound_is_win_or_loss_from_the_local_side_and_silent_on_a_draw) {
  struct Case {
    Role local;
    int goals1, goals2;
    std::optional<int> sound;
  };
  // The score order is fixed, so 1:2 is a win for Player2 and a loss for Player1.
  for (Case c :
       {Case{Role::Player1, 2, 1, kWinSound}, Case{Role::Player1, 1, 2, kLossSound},
        Case{Role::Player2, 1, 2, kWinSound}, Case{Role::Player2, 3, 0, kLossSound},
        Case{Role::Player1, 2, 2, std::nullopt}, Case{Role::Player2, 0, 0, std::nullopt}}) {
    EXPECT_EQ(EndOfMatchSound(c.local, c.goals1, c.goals2), c.sound)
        << RoleName(c.local) << " " << c.goals1 << ":" << c.goals2;
  }
}

}  // namespace
}  // namespace zelvaro::rules
