#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "match/Role.h"

namespace zelvaro::rules {

// Which client connection holds which side of the match server. `occupied` always holds exactly
// the sides of `assignedRole`, so at most the two sides.
class SideTable {
 public:
  using Connection = std::uint32_t;
  // Holds the side the server plays itself; transports number real connections from 1.
  static constexpr Connection kServerPlayer = 0;

  bool BothTaken() const { return occupied_.size() == 2; }
  bool IsTaken(Role role) const { return occupied_.count(role) != 0; }

  // The side to give a client that prefers `preferred`: that side when free, else the other one
  // when free, else the preferred one (only reachable when both are taken, which joins check
  // first).
  Role AssignRole(Role preferred) const;

  // Records `connection` as the holder of `role`. The side must be free and the connection must
  // hold no side yet.
  void Take(Connection connection, Role role);

  // Frees the side `connection` holds; returns it, or nothing when it held none.
  std::optional<Role> Release(Connection connection);

  std::optional<Role> RoleOf(Connection connection) const;
  std::optional<Connection> HolderOf(Role role) const;

 private:
  std::set<Role> occupied_;
  std::map<Connection, Role> assignedRole_;
};

// What the server does with a join request.
enum class JoinOutcome {
  Assign,         // give the connection `role`
  BothTaken,      // a third connection: disconnect it, the match is untouched
  AlreadyJoined,  // the connection already holds a side: a repeated request is ignored
};

struct JoinDecision {
  JoinOutcome outcome = JoinOutcome::Assign;
  Role role = Role::Player1;  // meaningful for Assign only
};

JoinDecision DecideJoin(const SideTable& table, SideTable::Connection connection, Role preferred);

}  // namespace zelvaro::rules
