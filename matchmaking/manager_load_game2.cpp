/*
 * Drives the loading bar and the choice of the next scene as one sequence. The bar climbs to 75
 * and holds there while a check waits for both players; the outcome picks the target scene and
 * lets the bar go on to 100. The scene loads in the background with activation held back until the
 * bar is full. Mode 1 learns of readiness from a saved mark, other modes from an event of
 * SceneSyncClient2.
 */
#include "matchmaking/manager_load_game2.h"

#include "common/base/Log.h"
#include "common/base/Random.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "matchmaking/SceneSyncClient.h"
#include "persistence/GameSessionData.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"

namespace zelvaro {
namespace {

namespace keys = saved_state;

// Each step has its own marker, so one can be applied without the other. Values and marker are set
// before the shared save, and later runs leave the player's balance and level alone.
void ApplyFirstRunMarkers() {
  if (!SecurePlayerPrefs::Has(keys::FirstStartEconomy())) {
    SecurePlayerPrefs::Set(keys::Gems(), 12);
    SecurePlayerPrefs::Set(keys::Coins(), 5000);
    SecurePlayerPrefs::Mark(keys::FirstStartEconomy());
    SecurePlayerPrefs::Save();
  }
  if (!SecurePlayerPrefs::Has(keys::FirstStartSecondStep())) {
    SecurePlayerPrefs::Set(keys::Level(), 1);
    SecurePlayerPrefs::Mark(keys::FirstStartSecondStep());
    SecurePlayerPrefs::Save();
  }
}

constexpr float kActivationPause = 0.5f;

}  // namespace

// SingleDeviceSessionManager can set the time scale to 0; this puts it back to normal before the
// bar and the timed waits begin.
void manager_load_game2::Awake() { Time::SetTimeScale(1); }

void manager_load_game2::Start() {
  if (!news.empty() && news_text != nullptr) {
    news_text->text = news[Random::Range(0, static_cast<int>(news.size()))];
  }
  selectMode = SecurePlayerPrefs::Get(keys::SelectMode());
  if (selectMode != 1) {
    if (sceneSyncClient2 != nullptr) {
      // Remembers which client was subscribed to, so OnDestroy unsubscribes from that one even if
      // the public pointer has changed since.
      subscribed_ = sceneSyncClient2;
      subscription_ = sceneSyncClient2->OnBothPlayersReady.Subscribe(
          [this] { OnMode2BothPlayersReady(); });
    } else {
      LogWarning("[manager_load_game2] SceneSyncClient2 is not set.");
    }
  }
  ApplyFirstRunMarkers();
  if (GameSessionData* session = GameSessionData::Instance()) {
    session->chosenRole = PlayerPrefs::Get(plain_settings::ChoisePlOnline().WithDefault(""));
  }
}

void manager_load_game2::FixedUpdate() {
  if (sliderr == nullptr) return;
  // At 0.5 per step, a bar starting from 0 needs 150 steps to reach 75, and another 50 to reach
  // 100 once the check is done.
  const float limit = onlineCheckCompleted ? 100.0f : 75.0f;
  if (sliderr->value() < limit) sliderr->SetValue(sliderr->value() + speed);
}

void manager_load_game2::Update() {
  if (sliderr == nullptr) return;
  if (sliderr->value() >= 75 && !waitingForOnlineCheck && !onlineCheckCompleted) {
    // Stays true from here on, so the check is started once.
    waitingForOnlineCheck = true;
    StartCoroutine(CheckOnlineOrTimeout());
  } else if (sliderr->value() >= 100 && onlineCheckCompleted) {
    sliderr->SetValue(100);
    ActivateScene();
  }
}

Routine manager_load_game2::CheckOnlineOrTimeout() {
  float waited = 0;
  bool online = false;
  while (true) {
    online = selectMode == 1 ? SecurePlayerPrefs::Has(keys::InGameOnline()) : mode2BothReady;
    // Readiness is tested before the time limit, so a confirmation that arrives by the final pass
    // still counts.
    if (online || waited >= kOnlineCheckSeconds) break;
    co_await NextFrame();
    waited += Time::deltaTime();
  }
  if (!online) {
    targetScene = "menu1_online";
    SecurePlayerPrefs::Mark(keys::OppentNull());
    SecurePlayerPrefs::Save();
  } else if (selectMode == 1) {
    targetScene = SecurePlayerPrefs::Get(keys::GameOnlineMode()) != 0 ? "game_play2_2" : "game_play2";
  } else {
    targetScene = "game_play_on2";
  }
  // Set after targetScene is chosen; it releases the bar from 75.
  onlineCheckCompleted = true;
  StartCoroutine(LoadSceneAsync());
}

Routine manager_load_game2::LoadSceneAsync() {
  asyncOperation = SceneManager::LoadSceneAsync(targetScene);
  asyncOperation->allowSceneActivation = false;
  // The component owns the operation; GCC 12 releases a shared pointer captured in a co_await
  // temporary twice, so the predicate sees it through a plain pointer.
  AsyncOperation* load = asyncOperation.get();
  co_await WaitUntil([load] { return load->isDone(); });
}

void manager_load_game2::ActivateScene() {
  // Update calls this on each frame with a full bar. Without an operation yet it does nothing and
  // the next frame tries again; activating_ keeps the pause from being started twice.
  if (asyncOperation == nullptr || activating_) return;
  activating_ = true;
  StartCoroutine(ActivateAfterAnim());
}

Routine manager_load_game2::ActivateAfterAnim() {
  co_await WaitForSeconds(kActivationPause);
  asyncOperation->allowSceneActivation = true;
}

void manager_load_game2::OnMode2BothPlayersReady() {
  LogInfo("[manager_load_game2] Mode2: Both players ready (event from SceneSyncClient2).");
  mode2BothReady = true;
}

void manager_load_game2::load_sece3() { SceneManager::LoadScene("load_game"); }

void manager_load_game2::OnDestroy() {
  // The subscribed callback captures this object, so it must be removed before the object goes.
  // The client may already be gone, and a subscription of 0 means none was made.
  if (SceneSyncClient2* client = subscribed_.get(); client != nullptr && subscription_ != 0) {
    client->OnBothPlayersReady.Unsubscribe(subscription_);
  }
}

}  // namespace zelvaro
