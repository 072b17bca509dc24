#pragma once

#include "common/base/Vector.h"

namespace zelvaro {

// A scene point: a position in stadium units and a rotation about z in degrees.
struct ScenePoint {
  Vector2 position;
  float rotationDegrees = 0.0f;
};

// Where avatars and the ball start and restart. The start points equal the respawn points, so a
// goal puts everybody back where the match began.
struct MatchPoints {
  ScenePoint leftRacketSpawn{{6.6f, -2.0f}};    // the Player1 avatar's start, in front of its goal
  ScenePoint rightRacketSpawn{{-6.6f, -2.0f}};  // the Player2 avatar's start
  ScenePoint ballSpawn{{0.0f, 1.0f}};           // dropped onto the centre spot
  Vector2 player1Respawn{6.6f, -2.0f};
  Vector2 player2Respawn{-6.6f, -2.0f};
  Vector2 ballLeftServe{5.4f, -1.25f};    // after a goal of side 2: side 1's half
  Vector2 ballRightServe{-5.4f, -1.25f};  // after a goal of side 1: side 2's half
};

inline MatchPoints DefaultMatchPoints() {
  return {};
}

}  // namespace zelvaro
