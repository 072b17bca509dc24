#pragma once

#include "engine/Behaviour.h"

namespace zelvaro {

// On a phone's match scene: returns to the menu with a notice when the match server is lost: the
// connection never comes up within `connectTimeout`, or it drops and the reconnect window passes
// without getting back in. A finished match is no fault: the result panel's continue control
// leads back to the menu, or, with `leaveAfterFinish` (a scene without the panel), this does
// `afterFinishSeconds` after the final whistle.
class MatchExitToMenu : public Behaviour {
 public:
  bool leaveAfterFinish = true;
  float afterFinishSeconds = 3;  // real seconds between the finish and the menu
  float connectTimeout = 20;     // real seconds the first connection may take

  // The notice the menu shows after a lost match server.
  static constexpr const char* kServerLostNotice = "ارتباط با سرور بازی قطع شد";

  void Start() override;
  void Update() override;

 private:
  void Leave(bool serverLost);
  float started_ = 0;
  float finishedAt_ = -1;
  bool connected_ = false;
  bool leaving_ = false;
};

}  // namespace zelvaro
