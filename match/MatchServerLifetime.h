#pragma once

#include "engine/Behaviour.h"

namespace zelvaro {

// Ends the match server's App once the match is over: `exitGraceSeconds` of real time after
// `finish_game`, so the phones receive the final state, or at once when every player has left a
// finished match.
class MatchServerLifetime : public Behaviour {
 public:
  double exitGraceSeconds = 3.0;

  void Update() override;

 private:
  bool finishedSeen_ = false;
  double finishedAt_ = 0.0;
};

}  // namespace zelvaro
