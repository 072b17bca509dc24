#pragma once

#include <string>
#include <vector>

#include "common/base/Vector.h"
#include "match/templates/GoalDef.h"
#include "match/templates/StadiumDef.h"

namespace zelvaro {

// Where the stadium's pictures stand in the match's world units, so the picture matches the
// physics: the art is composed on a 2220 x 1080 reference canvas (100 reference pixels per
// unit) whose feet line (250 px up) is the pitch surface, and the goals are scaled so their
// mouths are the physical mouths (post on the goal line, crossbar at its underside).
struct ArtPlacement {
  std::string sprite;
  Vector2 position;        // where the sprite's pivot goes, world units
  Vector2 scale{1, 1};
  int sortingLayer = 0;
  int sortingOrder = 0;
};

// The camera's framing: centre and orthographic size showing the whole reference canvas.
struct StadiumFraming {
  Vector2 centre;
  float orthographicSize = 5.4f;
};

inline constexpr float kArtFeetLine = 2.5f;  // units from the canvas bottom to the pitch surface

StadiumFraming FrameStadium(const StadiumDef& stadium);

// Sky, stand, boards and pitch tiles, both goals and their nets, back to front.
std::vector<ArtPlacement> StadiumArt(const StadiumDef& stadium, const GoalDef& goal);

// The scale the goal pictures are drawn at so their mouth is the physical mouth's height.
float GoalArtScale(const StadiumDef& stadium, const GoalDef& goal);

}  // namespace zelvaro
