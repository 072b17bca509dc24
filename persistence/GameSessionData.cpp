/*
 * Keeps one holder per App in a service slot, which Awake claims and OnDestroy gives up. Only the
 * holder in the slot listens for scene loads. Each load is checked against allowedScenes, and a
 * scene outside the list destroys the holder's game object.
 */
#include "persistence/GameSessionData.h"

#include <algorithm>

#include "engine/App.h"
#include "engine/Object.h"
#include "engine/ObjectRef.h"
#include "engine/Scene.h"

namespace zelvaro {
namespace {

// The live holder of one App.
struct GameSessionDataSlot {
  ObjectRef<GameSessionData> live;
};

}  // namespace

GameSessionData* GameSessionData::Instance() {
  GameSessionDataSlot* slot = App::Current().FindService<GameSessionDataSlot>();
  return slot ? slot->live.get() : nullptr;
}

bool GameSessionData::IsInstance() const {
  GameSessionDataSlot* slot = app().FindService<GameSessionDataSlot>();
  return slot && slot->live.get() == this;
}

void GameSessionData::Awake() {
  GameSessionDataSlot& slot = app().Service<GameSessionDataSlot>();
  if (slot.live && slot.live.get() != this) {
    Destroy(&gameObject());
    return;
  }
  slot.live = this;
  DontDestroyOnLoad(&gameObject());
}

void GameSessionData::OnEnable() {
  // Relies on Awake having claimed the slot already; otherwise even the rightful holder would
  // leave here without a subscription.
  if (!IsInstance()) return;
  scene_loaded_subscription_ = app().scenes().sceneLoaded.Subscribe(
      [this](Scene& scene, LoadSceneMode mode) { OnSceneLoaded(scene, mode); });
}

void GameSessionData::OnDisable() {
  // Zero stands for no subscription, the state a duplicate stays in.
  if (scene_loaded_subscription_ == 0) return;
  app().scenes().sceneLoaded.Unsubscribe(scene_loaded_subscription_);
  scene_loaded_subscription_ = 0;
}

void GameSessionData::OnDestroy() {
  // A duplicate on its way out must not clear the slot of the live holder.
  if (IsInstance()) app().Service<GameSessionDataSlot>().live = nullptr;
}

void GameSessionData::OnSceneLoaded(Scene& scene, LoadSceneMode) {
  if (std::find(allowedScenes.begin(), allowedScenes.end(), scene.name()) == allowedScenes.end()) {
    Destroy(&gameObject());
  }
}

}  // namespace zelvaro
