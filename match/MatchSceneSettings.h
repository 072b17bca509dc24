#pragma once

#include "match/templates/AvatarDef.h"
#include "match/templates/BallDef.h"
#include "match/templates/GoalDef.h"
#include "match/templates/MatchPoints.h"
#include "match/templates/StadiumDef.h"

namespace zelvaro {

// What the match scene is built from, per App (App::Service<MatchSceneSettings>()): the match
// server sets the match length and the pre-match wait before it loads the scene; the rest are
// the template numbers.
struct MatchSceneSettings {
  int matchSeconds = 100;
  int pregameSeconds = 15;
  double reconnectSeconds = 20;  // a dropped phone's side is held this long mid-match
  StadiumDef stadium = DefaultStadiumDef();
  GoalDef goal = DefaultGoalDef();
  AvatarDef avatar = DefaultAvatarDef();
  BallDef ball = DefaultBallDef();
  MatchPoints points = DefaultMatchPoints();
  bool ballSticks = true;  // the ball carries BallSticky
};

}  // namespace zelvaro
