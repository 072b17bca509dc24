/*
 * Preloads the target scene with its activation held back while a progress bar decides when the
 * switch may happen. FixedUpdate moves the bar; Update applies the holds each frame and, at 100,
 * triggers the leaving animation and the coroutine that lets the scene in. The maintenance flag
 * arrives both as change events and by polling, and either way activation is withheld while it is
 * on.
 */
#include "shell/manager_load_game4.h"

#include "common/base/Random.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "matchmaking/WeakConnectionChecker.h"
#include "shell/GlobalFlagFetcher.h"

namespace zelvaro {
namespace {

constexpr float kHold = 75;

void SetShown(GameObject* object, bool shown) {
  if (object != nullptr) object->SetActive(shown);
}

}  // namespace

void manager_load_game4::Awake() {
  Time::SetTimeScale(1);
  SetShown(tamir, false);
  SetShown(SimpleWebView, false);
}

void manager_load_game4::OnEnable() {
  flagSubscription_ = GlobalFlagFetcher::OnFlagChanged().Subscribe([this](bool on) {
    pausedByGlobal = on;
    if (on) {
      if (asyncOperation != nullptr) asyncOperation->allowSceneActivation = false;
      if (sliderr != nullptr && sliderr->value() > kHold) sliderr->SetValue(kHold);
    } else {
      StartLoad();
    }
  });
}

void manager_load_game4::OnDisable() {
  GlobalFlagFetcher::OnFlagChanged().Unsubscribe(flagSubscription_);
}

void manager_load_game4::Start() {
  targetScene = "menu1_online";
  if (!news.empty() && news_text != nullptr) {
    news_text->text = news[Random::Range(0, static_cast<int>(news.size()))];
  }
  if (!GlobalFlagFetcher::IsEnabled()) StartLoad();
}

// Start and each switch-off of the flag can call this, so the null check keeps it to one load.
void manager_load_game4::StartLoad() {
  if (asyncOperation != nullptr) return;
  asyncOperation = SceneManager::LoadSceneAsync(targetScene);
  asyncOperation->allowSceneActivation = false;
}

void manager_load_game4::FixedUpdate() {
  if (sliderr == nullptr) return;
  if (!GlobalFlagFetcher::IsEnabled()) {
    // A step of 0.5 takes the bar from 0 to 100 in 200 fixed steps.
    sliderr->SetValue(sliderr->value() + speed);
  } else if (sliderr->value() < kHold) {
    // The cap stops a step from overshooting: 74.8 plus 0.5 gives 75, not 75.3.
    sliderr->SetValue(std::min(sliderr->value() + speed, kHold));
  } else {
    sliderr->SetValue(kHold);
  }
}

void manager_load_game4::Update() {
  if (sliderr == nullptr) return;
  const bool maintenance = GlobalFlagFetcher::IsEnabled();
  if (asyncOperation != nullptr && maintenance) asyncOperation->allowSceneActivation = false;
  if (!WeakConnectionChecker::IsConnected()) {
    if (sliderr->value() > kHold) sliderr->SetValue(kHold);
  } else if (maintenance && sliderr->value() >= kHold) {
    sliderr->SetValue(kHold);
    SetShown(tamir, true);
    SetShown(SimpleWebView, true);
  } else if (!maintenance && sliderr->value() >= 100 && !activating_ && asyncOperation != nullptr) {
    // The bar stays full during the coroutine's wait, so without this flag later frames would
    // start it again.
    activating_ = true;
    if (load != nullptr) load->SetTrigger("mode");
    StartCoroutine(ActivateAfterAnim());
  }
}

Routine manager_load_game4::ActivateAfterAnim() {
  co_await WaitForSeconds(0.5f);
  // Maintenance can begin during the half second; clearing the flag lets Update try again later.
  if (GlobalFlagFetcher::IsEnabled()) {
    activating_ = false;
    co_return;
  }
  asyncOperation->allowSceneActivation = true;
}

}  // namespace zelvaro
