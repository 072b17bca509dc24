#pragma once

#include <string>
#include <vector>

#include "common/base/Vector.h"
#include "match/templates/GoalDef.h"
#include "match/templates/StadiumDef.h"

namespace zelvaro {

// One static piece of the stadium: a convex outline in stadium coordinates (counter-clockwise),
// solid or a trigger area, with its scene name, tag and physics layer.
struct StadiumPiece {
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool isTrigger = false;
  std::vector<Vector2> outline;
  float friction = 0.0f;
  float restitution = 0.0f;
};

// The pitch, both side walls, the ceiling, both goal roofs and both scoring areas: "LeftNet"
// (where side 1 scores) at x < 0 and "RightNet" (where side 2 scores) at x > 0.
std::vector<StadiumPiece> StadiumPieces(const StadiumDef& stadium, const GoalDef& goal);

}  // namespace zelvaro
