#pragma once

#include "engine/Behaviour.h"

namespace zelvaro {

// Ends the match server's App once the match is over: `exitGraceSeconds` of real time after
// `finish_game`, so the phones receive the final state, or at once when every player has left a
// finished match. A phone that has not acknowledged all it was sent by then (a lossy link may
// need several tries for the final state) holds the exit up to `deliverySeconds` longer: an exit
// would drop what is still on its way.
class MatchServerLifetime : public Behaviour {
 public:
  double exitGraceSeconds = 3.0;
  double deliverySeconds = 10.0;  // the transport gives up on a silent link after as long

  void Update() override;

 private:
  bool finishedSeen_ = false;
  double finishedAt_ = 0.0;
};

}  // namespace zelvaro
