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
class UserLoginAndProfileLoader;
class InputField;
class Slider;
class Text;

// The boot loading screen: first-run defaults, the guest name on the very first start, the
// profile restore of a registered player, then the menu after at least 5 seconds, and only
// while maintenance is off, the connectivity probe succeeds and no login is needed (the bar
// holds at three quarters until then).
class manager_load_game3 : public Behaviour {
 public:
  Slider* sliderr = nullptr;
  Text* statusText = nullptr;
  Animator* load = nullptr;
  GameObject* loading_bar = nullptr;
  GameObject* login = nullptr;
  InputField* _username = nullptr;
  InputField* _pass = nullptr;
  GameObject* wrong_pass = nullptr;
  GameObject* wrong_user = nullptr;
  GameObject* tamir = nullptr;
  GameObject* SimpleWebView = nullptr;
  UserLoginAndProfileLoader* loader = nullptr;  // `UserLoginAndProfileLoader`
  std::vector<std::string> news;
  Text* news_text = nullptr;

  float targetProgress01 = 0;
  std::string currentStatus;
  bool isFirstLogin = false;
  bool loginShown = false;
  std::string targetScene;
  std::shared_ptr<AsyncOperation> asyncOperation;
  bool pausedByGlobal = false;

  static constexpr float kMinimumBootSeconds = 5;
  static constexpr float kProfileWaitSeconds = 10;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  void SetLogicalProgress(float value01, const std::string& status);
  void ApplyProgressToUI();
  void HandleGlobalFlagChanged(bool isOn);
  void load_acount();
  void new_acount();
  void load_scene(const std::string& scene);
  void load_scene2(const std::string& scene);

 private:
  Routine BootSequence();
  Routine WaitForProfileLoadRoutine();
  Routine LoadSceneAsync();
  Routine ActivateScene();
  void StartSceneLoad();
  void DetermineTargetScene();
  bool LoginNeeded() const;
  bool LoggedInJustNow() const;

  int flagSubscription_ = 0;
  RoutineHandle loadRoutine_;
  bool activating_ = false;
  bool loadWanted_ = false;
};

}  // namespace zelvaro
