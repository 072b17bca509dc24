/*
 * Decides when the match scene gives way to the menu. Update polls for the finish and the
 * connection, while the callback set in Start handles a reconnect that has failed. Both paths go
 * through Leave, and leaving_ keeps either from acting a second time.
 */
#include "matchmaking/MatchExitToMenu.h"

#include "account/ProfileRestore.h"
#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "match/NetworkManagerFootball.h"
#include "match/manager_online.h"
#include "matchmaking/MatchEntry.h"
#include "net/NetworkManager.h"

namespace zelvaro {
namespace {

NetworkManagerFootball* FootballManager() {
  GameObject* object = GameObject::Find("NetworkManager");
  return object != nullptr ? object->GetComponent<NetworkManagerFootball>() : nullptr;
}

bool MatchFinished() {
  GameObject* object = GameObject::FindWithTag("manager_online");
  auto* state = object != nullptr ? object->GetComponent<manager_online>() : nullptr;
  return state != nullptr && state->finish_game;
}

}  // namespace

void MatchExitToMenu::Start() {
  started_ = Time::realtimeSinceStartup();
  if (auto* football = FootballManager()) {
    football->onReconnectFailed = [this] {
      // Once the finish has been recorded, a failed reconnect costs no penalty and shows no
      // notice.
      if (leaving_ || finishedAt_ >= 0) return;
      // Gone past its reconnect window, the match is abandoned: the restore's penalty, once.
      ApplyAbandonedMatchPenalty();
      Leave(true);
    };
  }
}

void MatchExitToMenu::Update() {
  if (leaving_) return;
  const float now = Time::realtimeSinceStartup();
  // Recorded only the first time, so later frames measure from the same moment.
  if (finishedAt_ < 0 && MatchFinished()) finishedAt_ = now;
  if (finishedAt_ >= 0) {
    if (leaveAfterFinish && now - finishedAt_ >= afterFinishSeconds) Leave(false);
    // Returning here skips the connection checks, so a server that closes after the finish is not
    // reported as lost.
    return;
  }
  NetworkManager* manager = NetworkManager::ForCurrentApp();
  const bool up = manager != nullptr && manager->client().isConnected();
  // Stays true once the link has been up, which tells a dropped connection from one that never
  // came up.
  connected_ = connected_ || up;
  // A dropped link is given its reconnect window; onReconnectFailed ends it.
  if (auto* football = FootballManager(); football != nullptr && football->isReconnecting()) return;
  // A link that was up and is now down leaves at once; otherwise the timeout decides. With
  // started_ at 5 and the default timeout of 20, that happens once `now` exceeds 25.
  if ((connected_ && !up) || (!connected_ && now - started_ > connectTimeout)) Leave(true);
}

void MatchExitToMenu::Leave(bool serverLost) {
  leaving_ = true;
  if (serverLost) {
    LogWarning("[MatchExitToMenu] the match server is gone; back to the menu.");
    gameObject().app().Service<MatchEntry>().menuNotice = kServerLostNotice;
  }
  SceneManager::LoadScene("menu1_online");
}

}  // namespace zelvaro
