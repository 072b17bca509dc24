#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ObjectRef.h"
#include "engine/Routine.h"

namespace zelvaro {

class AsyncOperation;
class SceneSyncClient2;
class Slider;
class Text;

// The match-loading scene: fills the bar to three quarters, then gives the readiness handshake
// 5 seconds to confirm both players; loads the match scene when it does, else returns to the
// menu with the opponent-missing mark.
class manager_load_game2 : public Behaviour {
 public:
  Slider* sliderr = nullptr;
  float speed = 0.5f;  // bar per physics step
  std::vector<std::string> news;
  Text* news_text = nullptr;
  SceneSyncClient2* sceneSyncClient2 = nullptr;

  int selectMode = 1;
  bool waitingForOnlineCheck = false;
  bool onlineCheckCompleted = false;
  bool mode2BothReady = false;
  std::string targetScene;
  std::shared_ptr<AsyncOperation> asyncOperation;

  static constexpr float kOnlineCheckSeconds = 5;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDestroy() override;

  void OnMode2BothPlayersReady();
  void load_sece3();

 private:
  Routine CheckOnlineOrTimeout();
  Routine LoadSceneAsync();
  void ActivateScene();
  Routine ActivateAfterAnim();
  ObjectRef<SceneSyncClient2> subscribed_;
  int subscription_ = 0;
  bool activating_ = false;
};

}  // namespace zelvaro
