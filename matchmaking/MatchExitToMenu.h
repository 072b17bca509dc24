#pragma once

#include "engine/Behaviour.h"

namespace zelvaro {

// On a phone's match scene: returns to the menu a few seconds after the match has finished, or
// with a notice when the match server is lost: the connection never comes up within
// `connectTimeout`, or it drops and the reconnect window passes without getting back in. The result panel takes over the finished case when it exists.
class MatchExitToMenu : public Behaviour {
 public:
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
