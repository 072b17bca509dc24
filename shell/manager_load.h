#pragma once

#include "engine/Behaviour.h"

namespace zelvaro {

// The start screen: writes its one-time marker, then opens the boot loading screen after
// `autoLoadDelay` seconds (the time its opening animation takes).
class manager_load : public Behaviour {
 public:
  float autoLoadDelay = 0.5f;

  void Start() override;
  // Opens the boot screen once, however often it is asked (the wait and a press).
  void load_scene();

 private:
  bool loading_ = false;
};

}  // namespace zelvaro
