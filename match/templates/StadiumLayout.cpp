/*
 * Turns the stadium and goal measurements into a flat list of static outlines. Shell makes the
 * solid ground, walls and ceiling, then AddGoal appends a roof and a trigger area for each side.
 * Goals are described at positive x and pass through Mirrored, so a change to the goal's shape
 * reaches both ends.
 */
#include "match/templates/StadiumLayout.h"

#include <algorithm>

#include "match/templates/MatchLayers.h"

namespace zelvaro {
namespace {

// Starts at the lower left corner; the order is counter-clockwise only while left < right and
// bottom < top.
std::vector<Vector2> Box(float left, float bottom, float right, float top) {
  return {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
}

// Mirrors an outline drawn for the right-hand goal to x < 0, keeping it counter-clockwise.
std::vector<Vector2> Mirrored(const std::vector<Vector2>& outline, float side) {
  std::vector<Vector2> points;
  for (Vector2 point : outline) points.push_back({point.x * side, point.y});
  // Negating x alone would turn the outline clockwise. `side` must be +1 or -1, since another
  // value would also scale x.
  if (side < 0) std::reverse(points.begin(), points.end());
  return points;
}

StadiumPiece Solid(std::string name, int layer, std::vector<Vector2> outline, float friction,
                   float restitution) {
  return {std::move(name), "Untagged", layer, false, std::move(outline), friction, restitution};
}

// With the default sizes outer is 9.9 + 1 = 10.9, bottom is -2.7 - 1 = -3.7 and top is 5 + 1 = 6.
// The walls reach up to `top` and the ceiling fits between them, so the corners are closed without
// overlap.
std::vector<StadiumPiece> Shell(const StadiumDef& s) {
  float outer = s.halfLength + s.wallThickness;
  float bottom = s.groundTop - s.groundThickness;
  float top = s.ceilingY + s.wallThickness;
  return {
      Solid("Ground", kGroundLayer, Box(-outer, bottom, outer, s.groundTop), s.groundFriction,
            s.groundRestitution),
      Solid("WallLeft", kWallLayer, Box(-outer, s.groundTop, -s.halfLength, top), s.wallFriction,
            s.wallRestitution),
      Solid("WallRight", kWallLayer, Box(s.halfLength, s.groundTop, outer, top), s.wallFriction,
            s.wallRestitution),
      Solid("Ceiling", kWallLayer, Box(-s.halfLength, s.ceilingY, s.halfLength, top),
            s.wallFriction, s.wallRestitution),
  };
}

void AddGoal(std::vector<StadiumPiece>& pieces, const StadiumDef& s, const GoalDef& g, float side) {
  std::vector<Vector2> roof{{g.mouthX, g.crossbarBottom},
                            {s.halfLength, g.crossbarBottom},
                            {s.halfLength, g.roofBackTop},
                            {g.mouthX, g.crossbarFrontTop}};
  std::string where = side > 0 ? "Right" : "Left";
  pieces.push_back(Solid("Crossbar" + where, kGroundLayer, Mirrored(roof, side), g.crossbarFriction,
                         g.crossbarRestitution));
  // The name doubles as the tag. By default the area begins at 9.2, so a ball of radius 0.3 first
  // touches it with its centre at 8.9, which is 0.3 past the goal line at 8.6.
  StadiumPiece area{where + "Net", where + "Net", kGoalAreaLayer, true,
                    Mirrored(Box(g.netAreaFrontX, s.groundTop, s.halfLength, g.netAreaTopY), side)};
  pieces.push_back(std::move(area));
}

}  // namespace

std::vector<StadiumPiece> StadiumPieces(const StadiumDef& stadium, const GoalDef& goal) {
  std::vector<StadiumPiece> pieces = Shell(stadium);
  AddGoal(pieces, stadium, goal, -1.0f);
  AddGoal(pieces, stadium, goal, +1.0f);
  return pieces;
}

}  // namespace zelvaro
