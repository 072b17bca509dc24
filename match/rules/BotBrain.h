#pragma once

#include "common/base/Vector.h"
#include "match/Role.h"

namespace zelvaro::rules {

// What a bot sees each frame: the same things a player sees on the screen.
struct BotView {
  Role side = Role::Player1;
  Vector2 avatarPosition;
  Vector2 ballPosition;
  Vector2 ballVelocity;
  bool canball = false;  // the ball is inside the avatar's kick-reach area
  double now = 0.0;      // seconds
};

// The buttons a bot holds or presses this frame, in world directions.
struct BotIntent {
  int move = 0;  // -1 left, 0 stop, +1 right
  bool jump = false;
  bool highKick = false;
  bool groundKick = false;
};

// A simple player: it runs to just behind the ball (on its own goal's side), jumps for balls
// dropping onto it from above and for balls rolling at it from behind, and kicks when the ball
// is in reach ahead of it, a high kick far from the goal and a ground kick near it. It presses
// a kick at most every `pressInterval` seconds, as a thumb would.
class BotBrain {
 public:
  explicit BotBrain(double pressInterval = 0.25) : pressInterval_(pressInterval) {}

  BotIntent Decide(const BotView& view);

 private:
  double pressInterval_;
  double lastPress_ = -1e9;
};

}  // namespace zelvaro::rules
