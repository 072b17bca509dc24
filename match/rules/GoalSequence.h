#pragma once

#include <cstdint>

namespace zelvaro::rules {

// The waits of the goal sequence, seconds of real time.
struct GoalSequenceTimeline {
  double groundingTimeout = 5.0;   // longest wait for both avatars to stand before they freeze
  double frozenBeforeReset = 1.8;  // from the players' freeze to the reset of the positions
  double resetBeforeResume = 1.0;  // from the reset to the restart of play
};

// What the server does at a moment of the sequence; several can fall on one moment.
enum class GoalAction : std::uint8_t {
  FreezeBall = 1 << 0,      // ball simulation off; `RpcFreezeBallOnly`
  FreezePlayers = 1 << 1,   // avatar simulation off, `isFrozen` set; `RpcFreezePlayersOnly`
  TrailOff = 1 << 2,        // `RpcSetTrailActive(false)`
  ResetPositions = 1 << 3,  // players to their respawn points, ball to its serve point
  TrailOn = 1 << 4,         // `RpcSetTrailActive(true)`
  Unfreeze = 1 << 5,        // all simulation on, `isFrozen` cleared; `RpcUnfreezeObjects`
  Rearm = 1 << 6,           // a goal can be scored again
};

// A set of actions, in the order of the enumeration when applied.
struct GoalActions {
  std::uint8_t bits = 0;

  bool Has(GoalAction action) const { return (bits & static_cast<std::uint8_t>(action)) != 0; }
  bool Empty() const { return bits == 0; }
  GoalActions& Add(GoalAction action) {
    bits |= static_cast<std::uint8_t>(action);
    return *this;
  }
};

// The goal sequence as a timeline: freeze the ball at once, freeze the players once both stand
// (or after the grounding timeout), reset the positions, resume. Driven once per frame with the
// real time, so the match clock, which keeps running, is not touched.
class GoalSequence {
 public:
  explicit GoalSequence(GoalSequenceTimeline timeline = {}) : timeline_(timeline) {}

  bool Running() const { return stage_ != Stage::Idle; }

  // The goal has just been scored at `now`.
  GoalActions Begin(double now);

  // One frame at `now`; `bothGrounded` counts an avatar without a controller as grounded.
  GoalActions Advance(double now, bool bothGrounded);

 private:
  enum class Stage { Idle, Grounding, Frozen, Reset };

  GoalSequenceTimeline timeline_;
  Stage stage_ = Stage::Idle;
  double since_ = 0.0;  // real time the current stage began
};

}  // namespace zelvaro::rules
