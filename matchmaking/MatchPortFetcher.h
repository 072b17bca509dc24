#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace zelvaro {

class GameObject;

// In the match-loading scene: asks the port-lookup service which port this match's server
// listens on and stores it in "match_port"; when created, chooses the lookup URL and which of
// the two readiness clients is active.
class MatchPortFetcher : public Behaviour {
 public:
  // The three lookup URLs by row (ClientSettings::PortLookupUrl): [0] "select_mode" other than
  // 1, [1] online mode 0, [2] other online modes. Set by the scene builder.
  std::string lookupUrls[3];
  std::string apiUrl;  // the chosen one
  std::string authToken;
  GameObject* SceneSyncClient = nullptr;
  GameObject* SceneSyncClient2 = nullptr;

  // The row of the lookup table for the two stored modes.
  static int LookupRow(int selectMode, int gameOnlineMode);

  void Awake() override;
  void Start() override;

 private:
  Routine FetchPort();
};

}  // namespace zelvaro
