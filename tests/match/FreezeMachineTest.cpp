/*
 * Checks the freeze state machine and the cooldown gate with times passed in by hand, so no clock
 * runs. A freeze starts in OnFreezePower for a grounded player, or in OnPhysicsStep once an
 * airborne one has landed. Update gets the current time and returns true when a scheduled end
 * falls due. SetFrozen changes the flag directly and leaves the scheduled ends in place.
 */
#include "match/rules/FreezeMachine.h"
#include "match/rules/FreezePowerGate.h"

#include <gtest/gtest.h>

namespace zelvaro::rules {
namespace {

TEST(FreezeMachine, a_standing_opponent_is_frozen_for_five_seconds) {
  FreezeMachine machine;
  EXPECT_TRUE(machine.OnFreezePower(true, 10));
  EXPECT_TRUE(machine.isFrozen());
  EXPECT_FALSE(machine.Update(14.99));
  EXPECT_TRUE(machine.isFrozen());
  EXPECT_TRUE(machine.Update(15));
  EXPECT_FALSE(machine.isFrozen());
}

TEST(FreezeMachine, an_airborne_opponent_is_frozen_once_it_lands) {
  FreezeMachine machine;
  EXPECT_FALSE(machine.OnFreezePower(false, 10));
  EXPECT_FALSE(machine.isFrozen());
  EXPECT_TRUE(machine.freezeWhenGrounded());
  EXPECT_FALSE(machine.OnPhysicsStep(false, 10.5));
  EXPECT_TRUE(machine.OnPhysicsStep(true, 10.8));
  EXPECT_FALSE(machine.freezeWhenGrounded());
  EXPECT_TRUE(machine.isFrozen());
  // The five seconds count from the landing at 10.8, not from the power at 10, so the end is 15.8.
  EXPECT_FALSE(machine.Update(15.5));
  EXPECT_TRUE(machine.Update(15.8));
  EXPECT_FALSE(machine.isFrozen());
}

TEST(FreezeMachine, a_second_power_does_not_extend_the_freeze) {
  FreezeMachine machine;
  machine.OnFreezePower(true, 0);
  machine.OnFreezePower(true, 3);
  // Each power schedules its own end, 0 + 5 and 3 + 5, and the earlier one already clears the
  // flag.
  EXPECT_TRUE(machine.Update(5));
  EXPECT_FALSE(machine.isFrozen());
  EXPECT_TRUE(machine.Update(8));  // its own end clears the flag again, without effect
  EXPECT_FALSE(machine.isFrozen());
}

TEST(FreezeMachine, a_power_after_the_freeze_ended_freezes_anew) {
  FreezeMachine machine;
  machine.OnFreezePower(true, 0);
  EXPECT_TRUE(machine.Update(5));
  machine.OnFreezePower(true, 6);
  EXPECT_FALSE(machine.Update(10.9));
  EXPECT_TRUE(machine.isFrozen());
  EXPECT_TRUE(machine.Update(11));
  EXPECT_FALSE(machine.isFrozen());
  EXPECT_FALSE(machine.Update(30));
}

TEST(FreezeMachine, the_goal_sequence_ends_a_power_freeze_early) {
  FreezeMachine machine;
  machine.OnFreezePower(true, 0);
  machine.SetFrozen(true);
  machine.SetFrozen(false);
  EXPECT_FALSE(machine.isFrozen());
  // The end scheduled for 0 + 5 still falls due, so Update returns true although the flag is
  // already clear.
  EXPECT_TRUE(machine.Update(5));
  EXPECT_FALSE(machine.isFrozen());
}

TEST(FreezePowerGate, lets_one_use_through_per_cooldown) {
  FreezePowerGate gate(25);
  EXPECT_TRUE(gate.TryUse(3));
  EXPECT_FALSE(gate.TryUse(27.9));
  // The cooldown limit is inclusive, 3 + 25 = 28, and the refused try at 27.9 does not restart it.
  EXPECT_TRUE(gate.TryUse(28));
  FreezePowerGate open(0);
  EXPECT_TRUE(open.TryUse(1));
  EXPECT_TRUE(open.TryUse(1));
}

}  // namespace
}  // namespace zelvaro::rules
