#include "matchmaking/MatchExitToMenu.h"

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "match/manager_online.h"
#include "matchmaking/MatchEntry.h"
#include "net/NetworkManager.h"

namespace zelvaro {
namespace {

bool MatchFinished() {
  GameObject* object = GameObject::FindWithTag("manager_online");
  auto* state = object != nullptr ? object->GetComponent<manager_online>() : nullptr;
  return state != nullptr && state->finish_game;
}

}  // namespace

void MatchExitToMenu::Start() { started_ = Time::realtimeSinceStartup(); }

void MatchExitToMenu::Update() {
  if (leaving_) return;
  const float now = Time::realtimeSinceStartup();
  if (finishedAt_ < 0 && MatchFinished()) finishedAt_ = now;
  if (finishedAt_ >= 0) {
    if (now - finishedAt_ >= afterFinishSeconds) Leave(false);
    return;
  }
  NetworkManager* manager = NetworkManager::ForCurrentApp();
  const bool up = manager != nullptr && manager->client().isConnected();
  connected_ = connected_ || up;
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
