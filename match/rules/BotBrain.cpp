/*
 * Turns one frame's view of the match into the bot's buttons. Distances along x are multiplied by
 * the attack direction, so one set of rules serves both sides, and the only state kept between
 * calls is the time of the last kick.
 */
#include "match/rules/BotBrain.h"

#include <cmath>

namespace zelvaro::rules {
namespace {

constexpr float kBehindBall = 0.55f;    // units behind the ball the bot aims for
constexpr float kStopWithin = 0.15f;    // units from the aim point where it stops running
constexpr float kOpponentGoalX = 8.6f;  // |x| of the goal lines

float AttackDirection(Role side) {
  return side == Role::Player1 ? -1.0f : 1.0f;
}

int MoveTowards(float from, float to) {
  if (std::fabs(to - from) <= kStopWithin) return 0;
  return to > from ? 1 : -1;
}

bool BallDroppingOnto(const BotView& view) {
  Vector2 offset = view.ballPosition - view.avatarPosition;
  return offset.y > 0.9f && offset.y < 3.0f && std::fabs(offset.x) < 1.0f &&
         view.ballVelocity.y < 0.0f;
}

bool BallRollingInFromBehind(const BotView& view, float attack) {
  // Positive means the ball is on the avatar's own goal side, whichever way it attacks.
  float behind = (view.avatarPosition.x - view.ballPosition.x) * attack;
  float closing = view.ballVelocity.x * attack;
  return behind > 0.4f && behind < 1.6f && closing > 2.0f;
}

}  // namespace

BotIntent BotBrain::Decide(const BotView& view) {
  float attack = AttackDirection(view.side);
  BotIntent intent;
  // Side 1 attacks towards negative x, so a ball at x = 2 gives an aim point of 2.55.
  intent.move = MoveTowards(view.avatarPosition.x, view.ballPosition.x - attack * kBehindBall);
  intent.jump = BallDroppingOnto(view) || BallRollingInFromBehind(view, attack);
  bool ballAhead = (view.ballPosition.x - view.avatarPosition.x) * attack > 0.0f;
  if (view.canball && ballAhead && view.now - lastPress_ >= pressInterval_) {
    lastPress_ = view.now;
    // Distance left to the attacked goal line: for side 1, a ball at x = -4 leaves 4.6 and gets a
    // ground kick, one at x = 0 leaves 8.6 and gets a high kick.
    float toGoal = kOpponentGoalX - view.ballPosition.x * attack;
    (toGoal > 5.0f ? intent.highKick : intent.groundKick) = true;
  }
  return intent;
}

}  // namespace zelvaro::rules
