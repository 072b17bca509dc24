/*
 * Carries an online match from its last moment to the next scene. Update looks for the match
 * manager, detects the end and fills the panel once, storing a copy of the final state. Continuing
 * turns that copy into rewards, and leaving uploads the profile, stops networking and loads the
 * scene. One-shot flags keep the panel, the rewards and the upload from running twice.
 */
#include "matchmaking/manager_finish_online2.h"

#include "common/base/Log.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "match/manager_online.h"
#include "net/NetworkManager.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "presentation/SoundManager.h"
#include "progression/manager_packs.h"

namespace zelvaro {

void manager_finish_online2::Awake() {
  FindManager();
  SecurePlayerPrefs::Mark(saved_state::InGameOnline());
  SecurePlayerPrefs::Save();
}

void manager_finish_online2::FindManager() {
  GameObject* tagged = GameObject::FindWithTag(ManagerTag);
  if (tagged == nullptr) {
    LogInfo("[finish] manager_online not found by tag yet; will retry.");
    return;
  }
  managerOnline = tagged->GetComponent<manager_online>();
  if (managerOnline == nullptr) LogWarning("[finish] the tagged object has no manager_online.");
}

void manager_finish_online2::Update() {
  if (!one_time1) return;
  // A missing manager is looked up at most once a second instead of on each frame.
  if (!managerOnline && Time::time() >= _nextFindTime) {
    FindManager();
    _nextFindTime = Time::time() + 1;
  }
  if (!managerOnline) return;
  // Either signal ends the match: the finish flag, or a timer at zero or below.
  if (managerOnline->finish_game.get() || managerOnline->timer.get() <= 0) {
    if (sounds != nullptr) sounds->Play("Referee_end");
    FillFinishUI_Safe();
    one_time1 = false;
  }
}

std::optional<MatchFinalState> manager_finish_online2::Final() const {
  // The kept copy takes precedence over the live state, so the rewards are worked out from the
  // same numbers the panel showed. Before the panel is filled, the live state is used if there is
  // one.
  if (kept_) return kept_;
  if (!managerOnline) return std::nullopt;
  const manager_online& m = *managerOnline;
  return MatchFinalState{m.goal_player1.get(),     m.goal_player2.get(), m.username_player1.get(),
                         m.username_player2.get(), m.team_player1.get(), m.team_player2.get(),
                         m.head_player1.get(),     m.head_player2.get(), m.league_player1.get(),
                         m.league_player2.get()};
}

void manager_finish_online2::FillFinishUI_Safe() {
  if (!managerOnline) return;
  kept_ = Final();
  // Called back for the chest; an empty result tells FillResultPanel that no pack component is
  // set.
  finish = FillResultPanel(*kept_, emblems, [this]() -> std::optional<int> {
    if (receivePack == nullptr) return std::nullopt;
    return receivePack->receive_chest();
  });
  if (sounds != nullptr && !finish.sound.empty()) sounds->Play(finish.sound);
}

void manager_finish_online2::continue_rult() {
  if (continued_) return;
  const std::optional<MatchFinalState> final = Final();
  if (!final) return;
  // Set after the state check, so a press that finds no match state does not use up the one chance
  // to apply the rewards.
  continued_ = true;
  ApplyMatchResult(*final);
}

void manager_finish_online2::ReturnAfterUpload(const std::string& scene) {
  if (returning_) return;
  returning_ = true;
  StartCoroutine(UploadThenLoad(scene));
}

// The scene name is taken by value because the caller's string may be gone by the time the waits
// end.
Routine manager_finish_online2::UploadThenLoad(std::string scene) {
  FullProfileSenderV2.Force();
  // The deadline is in real time, so a changed time scale does not stretch the wait.
  const float until = Time::realtimeSinceStartup() + uploadWaitSeconds;
  co_await WaitUntil([this, until] {
    return !FullProfileSenderV2.InFlight() || Time::realtimeSinceStartup() >= until;
  });
  if (FullProfileSenderV2.InFlight()) LogWarning("[finish] the profile upload is still on its way; leaving.");
  loadscene(scene);
}

void manager_finish_online2::loadscene(const std::string& scene) {
  if (ErrorNetwork != nullptr) {
    Destroy(ErrorNetwork);
    // Cleared so that a second call does not destroy the same object again.
    ErrorNetwork = nullptr;
  }
  NetworkManager* network = NetworkManager::ForCurrentApp();
  if (network == nullptr) {
    LogWarning("[finish] no network manager to stop.");
  } else if (network->server().active() && network->client().active()) {
    network->StopClient();
    network->StopServer();
  } else if (network->client().active()) {
    network->StopClient();
  } else if (network->server().active()) {
    network->StopServer();
  }
  loadscene2(scene);
}

void manager_finish_online2::loadscene2(const std::string& scene) { SceneManager::LoadScene(scene); }

}  // namespace zelvaro
