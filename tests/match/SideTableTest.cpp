/*
 * Exercises how the two sides of a match are handed out to connections, and how sides are read
 * from settings and wire bytes. DecideJoin gives only a decision; the caller records it with Take,
 * and the next decision depends on that record. Release frees a side by its connection and tells
 * which one it was.
 */
#include "match/rules/SideTable.h"

#include <gtest/gtest.h>

namespace zelvaro::rules {
namespace {

TEST(SideTable, two_clients_preferring_player1_get_both_sides_and_a_third_is_refused) {
  SideTable table;
  JoinDecision first = DecideJoin(table, 7, Role::Player1);
  ASSERT_EQ(first.outcome, JoinOutcome::Assign);
  EXPECT_EQ(first.role, Role::Player1);
  table.Take(7, first.role);

  // Both clients prefer Player1; the preference gives way to the side that is still free.
  JoinDecision second = DecideJoin(table, 8, Role::Player1);
  ASSERT_EQ(second.outcome, JoinOutcome::Assign);
  EXPECT_EQ(second.role, Role::Player2);
  table.Take(8, second.role);

  EXPECT_TRUE(table.BothTaken());
  EXPECT_EQ(DecideJoin(table, 9, Role::Player2).outcome, JoinOutcome::BothTaken);
}

TEST(SideTable, a_repeated_join_request_keeps_the_side_it_already_holds) {
  SideTable table;
  table.Take(7, Role::Player2);
  EXPECT_EQ(DecideJoin(table, 7, Role::Player1).outcome, JoinOutcome::AlreadyJoined);
  // With both sides taken, a repeat from connection 7 is still AlreadyJoined and not BothTaken, so
  // its own side is looked at first.
  table.Take(8, Role::Player1);
  EXPECT_EQ(DecideJoin(table, 7, Role::Player1).outcome, JoinOutcome::AlreadyJoined);
}

TEST(SideTable, a_released_side_is_free_again_and_unknown_connections_release_nothing) {
  SideTable table;
  table.Take(7, Role::Player1);
  table.Take(8, Role::Player2);
  EXPECT_EQ(table.Release(42), std::nullopt);
  EXPECT_EQ(table.Release(7), Role::Player1);
  EXPECT_FALSE(table.IsTaken(Role::Player1));
  EXPECT_EQ(table.HolderOf(Role::Player2), 8u);

  // Player2 is still held by connection 8, so the newcomer gets the side that 7 gave up.
  JoinDecision rejoin = DecideJoin(table, 9, Role::Player2);
  EXPECT_EQ(rejoin.role, Role::Player1);
}

TEST(Role, stored_side_texts_and_wire_bytes_map_to_sides) {
  EXPECT_EQ(PreferredRoleFromSetting("player2"), Role::Player2);
  // The text must match exactly: a capital letter or a trailing space already makes it fall back
  // to Player1.
  for (const char* other : {"player1", "", "Player2", "player2 ", "x"}) {
    EXPECT_EQ(PreferredRoleFromSetting(other), Role::Player1) << other;
  }
  EXPECT_EQ(SideNumberFromSetting("player1"), 1);
  EXPECT_EQ(SideNumberFromSetting("player2"), 2);
  EXPECT_EQ(SideNumberFromSetting(""), 2);
  EXPECT_EQ(DecodeRole(0), Role::Player1);
  EXPECT_EQ(DecodeRole(1), Role::Player2);
  // Unlike a setting, an unknown wire byte has no default side and yields no role.
  EXPECT_EQ(DecodeRole(2), std::nullopt);
  EXPECT_EQ(DecodeRole(255), std::nullopt);
  EXPECT_EQ(RoleName(Role::Player2), "Player2");
  EXPECT_EQ(RoleTag(Role::Player1), "player1");
}

}  // namespace
}  // namespace zelvaro::rules
