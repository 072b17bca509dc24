#pragma once

namespace zelvaro {

// Physics layers of the match scene (indices 0..31).
inline constexpr int kGroundLayer = 8;  // the pitch, the goal roofs: what an avatar can stand on
inline constexpr int kWallLayer = 9;    // side walls and ceiling
inline constexpr int kBallLayer = 10;
inline constexpr int kAvatarLayer = 11;
inline constexpr int kGoalAreaLayer = 12;    // the "LeftNet" / "RightNet" trigger areas
inline constexpr int kAvatarAreaLayer = 13;  // an avatar's head and kick-reach areas

constexpr unsigned LayerBit(int layer) {
  return 1u << layer;
}

}  // namespace zelvaro
