#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace zelvaro {

class Animator;
class AsyncOperation;
class GameObject;
class Slider;
class Text;

// A second, simpler loading screen to the menu: the same maintenance and connectivity holds at
// three quarters, no account steps.
class manager_load_game4 : public Behaviour {
 public:
  Slider* sliderr = nullptr;
  float speed = 0.5f;
  Animator* load = nullptr;
  GameObject* tamir = nullptr;
  GameObject* SimpleWebView = nullptr;
  std::vector<std::string> news;
  Text* news_text = nullptr;
  std::shared_ptr<AsyncOperation> asyncOperation;
  std::string targetScene;
  bool pausedByGlobal = false;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  void StartLoad();
  Routine ActivateAfterAnim();
  int flagSubscription_ = 0;
  bool activating_ = false;
};

}  // namespace zelvaro
