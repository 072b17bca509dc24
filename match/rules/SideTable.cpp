/*
 * Keeps track of which connection holds which side and decides what a join request gets.
 * `DecideJoin` only reads the table, so an Assign decision takes effect once its role is passed to
 * `Take`. The set and the map must change together, as `IsTaken` reads one and `RoleOf` the other.
 */
#include "match/rules/SideTable.h"

#include <cassert>

namespace zelvaro::rules {

Role SideTable::AssignRole(Role preferred) const {
  if (!IsTaken(preferred)) return preferred;
  Role other = OtherRole(preferred);
  if (!IsTaken(other)) return other;
  return preferred;
}

void SideTable::Take(Connection connection, Role role) {
  // Callers must make sure of both conditions beforehand, because asserts are compiled out when
  // NDEBUG is defined.
  assert(!IsTaken(role) && "SideTable::Take on a taken side");
  assert(!RoleOf(connection) && "SideTable::Take for a connection that already holds a side");
  assignedRole_[connection] = role;
  occupied_.insert(role);
}

std::optional<Role> SideTable::Release(Connection connection) {
  auto entry = assignedRole_.find(connection);
  if (entry == assignedRole_.end()) return std::nullopt;
  // Copied before the erase, which invalidates `entry`.
  Role role = entry->second;
  occupied_.erase(role);
  assignedRole_.erase(entry);
  return role;
}

std::optional<Role> SideTable::RoleOf(Connection connection) const {
  auto entry = assignedRole_.find(connection);
  if (entry == assignedRole_.end()) return std::nullopt;
  return entry->second;
}

std::optional<SideTable::Connection> SideTable::HolderOf(Role role) const {
  for (const auto& [connection, held] : assignedRole_) {
    if (held == role) return connection;
  }
  return std::nullopt;
}

JoinDecision DecideJoin(const SideTable& table, SideTable::Connection connection, Role preferred) {
  // A player repeating the request keeps its side, also once both sides are taken.
  if (table.RoleOf(connection)) return {JoinOutcome::AlreadyJoined};
  // Asked before `AssignRole`, which returns a taken side when neither is free.
  if (table.BothTaken()) return {JoinOutcome::BothTaken};
  return {JoinOutcome::Assign, table.AssignRole(preferred)};
}

}  // namespace zelvaro::rules
