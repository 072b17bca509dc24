#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace zelvaro {

// Polls the back-end for the online mode and keeps it in "game_online_mode", which picks the
// port-lookup service and the match scene.
class OnlineModeSync : public Behaviour {
 public:
  // The back-end's "/zelvaro/online_mode/get_game_online_mode.php".
  std::string apiUrl;
  float checkInterval = 5;
  int requestTimeout = 5;
  int defaultValue = 0;

  void Start() override;

 private:
  Routine PollRoutine();
  Routine GetAndApplyOnlineMode();
};

}  // namespace zelvaro
