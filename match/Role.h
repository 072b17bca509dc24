#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zelvaro {

// The side of a match. One unsigned byte on the wire. Side 1 plays towards smaller x.
enum class Role : std::uint8_t { Player1 = 0, Player2 = 1 };

// "Player1" / "Player2": how log lines name a side.
std::string_view RoleName(Role role);

// "player1" / "player2": the avatars' tags, their `chosenRole` and the stored local side.
std::string_view RoleTag(Role role);

// The other side.
Role OtherRole(Role role);

// The side a join request names; nothing for a byte that is no side, which the caller treats
// as a malformed request.
std::optional<Role> DecodeRole(std::uint8_t byte);

// The side a phone asks for from its stored "choise_pl_online" value: Player2 only for exactly
// "player2", Player1 for every other text, the empty one included.
Role PreferredRoleFromSetting(std::string_view stored);

// The side number used by the player-details commands: 1 when the stored side is exactly
// "player1", else 2.
int SideNumberFromSetting(std::string_view stored);

}  // namespace zelvaro
