/*
 * Converts a match side between its enum, its texts, its wire byte and its number, without keeping
 * any state.
 */
#include "match/Role.h"

namespace zelvaro {

std::string_view RoleName(Role role) {
  return role == Role::Player1 ? "Player1" : "Player2";
}

std::string_view RoleTag(Role role) {
  return role == Role::Player1 ? "player1" : "player2";
}

Role OtherRole(Role role) {
  return role == Role::Player1 ? Role::Player2 : Role::Player1;
}

std::optional<Role> DecodeRole(std::uint8_t byte) {
  if (byte == 0) return Role::Player1;
  if (byte == 1) return Role::Player2;
  return std::nullopt;
}

Role PreferredRoleFromSetting(std::string_view stored) {
  return stored == "player2" ? Role::Player2 : Role::Player1;
}

int SideNumberFromSetting(std::string_view stored) {
  // Text that is neither tag gives 2 here, although PreferredRoleFromSetting answers Player1 for
  // it.
  return stored == "player1" ? 1 : 2;
}

}  // namespace zelvaro
