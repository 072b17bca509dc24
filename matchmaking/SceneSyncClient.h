#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/Routine.h"

namespace zelvaro {

// Mode 1 readiness: tells the back-end this player has reached the match-loading scene, until
// it answers that both have; then marks "in_game_online", which the loading scene waits for.
class SceneSyncClient : public Behaviour {
 public:
  // The back-end's "/mm/scene_ready.php".
  std::string sceneReadyUrl;
  float backoffMin = 1;
  float backoffMax = 2;
  bool done = false;

  void Start() override;

 private:
  Routine HandshakeRoutine();
  Routine CallSceneReady(std::string playerId, std::string ticket, int matchId, int league);
};

// Mode 2 readiness over the matching API: announces the arrival, then polls until both players
// are there or `maxWaitTime` has passed.
class SceneSyncClient2 : public Behaviour {
 public:
  float pollInterval = 0.8f;
  float maxWaitTime = 30;
  // The matching API's "/api_matching/api.php".
  std::string apiUrl;
  Event<> OnBothPlayersReady;

  std::string Username() const;
  int MatchId() const;
  void StartGame();

  void Start() override;

 private:
  Routine SyncRoutine();
  Routine PollOnce();
  bool bothPresent_ = false;
};

}  // namespace zelvaro
