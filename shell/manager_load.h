#pragma once

#include "engine/Behaviour.h"

namespace zelvaro {

// The start screen: writes its one-time marker, then opens the boot loading screen after
// `autoLoadDelay` seconds (the time its opening animation takes).
class manager_load : public Behaviour {
 public:
  float autoLoadDelay = 0.5f;

  void Start() override;
  void load_scene();
};

}  // namespace zelvaro
