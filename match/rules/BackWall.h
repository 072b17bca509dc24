#pragma once

#include <optional>
#include <string_view>

#include "common/base/Vector.h"

namespace zelvaro::rules {

// Each side's back wall (stadium x, units): side 1 defends x = +8.5, side 2 x = -8.5.
inline constexpr float kBackWallX = 8.5f;
// The owner's phone stops sending a push into the wall slightly before it.
inline constexpr float kBackWallInputX = 8.48f;

// The x an avatar of `chosenRole` may have: at most 8.5 for "player1", at least -8.5 for
// "player2", within -8.5..8.5 for any other value.
float BackWallX(std::string_view chosenRole, float x);

// The position the server snaps an avatar back to, or nothing when it is inside its wall.
std::optional<Vector2> BackWallSnap(std::string_view chosenRole, Vector2 position);

// The move input the owner's phone sends: a push towards the side's own back wall becomes 0 once
// the avatar is at the wall.
float MoveInputAtWall(std::string_view chosenRole, float x, float horizontalInput);

}  // namespace zelvaro::rules
