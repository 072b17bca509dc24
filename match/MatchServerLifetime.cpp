/*
 * Waits for `finish_game`, notes the real time at which it first sees it, and from then on weighs
 * in each frame whether the App can quit.
 */
#include "match/MatchServerLifetime.h"

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "match/manager_online.h"
#include "net/NetworkManager.h"

namespace zelvaro {

void MatchServerLifetime::Update() {
  GameObject* object = GameObject::FindWithTag("manager_online");
  manager_online* state = object ? object->GetComponent<manager_online>() : nullptr;
  if (state == nullptr || !state->finish_game) return;
  double now = Time::realtimeSinceStartup();
  if (!finishedSeen_) {
    finishedSeen_ = true;
    finishedAt_ = now;
    LogInfo("[SERVER] Match finished " + std::to_string(state->goal_player1.get()) + " : " +
            std::to_string(state->goal_player2.get()) + ".");
  }
  NetworkManager* manager = NetworkManager::ForCurrentApp();
  // A missing network manager counts as nobody left.
  const bool nobodyLeft = manager == nullptr || manager->server().numPlayers() == 0;
  const double since = now - finishedAt_;
  const bool delivered = manager == nullptr || !manager->server().delivering();
  // With the defaults the App quits 3 seconds after the finish if everything is delivered, after
  // 13 seconds at the latest, and at once when no player is connected.
  if (nobodyLeft || (since >= exitGraceSeconds && (delivered || since >= exitGraceSeconds +
                                                                          deliverySeconds))) {
    app().Quit(0);
  }
}

}  // namespace zelvaro
