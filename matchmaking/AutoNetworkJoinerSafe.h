#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace zelvaro {

class NetworkManager;

// Stops everything networked that may still run in the current App: client, server, transport.
struct NetUtil {
  static void CleanShutdown();
};

// On the match scene's network manager: points the client at the match server ("server_ip" or
// `defaultServerIP`, "match_port"), hands it the join token from matchmaking and starts it; shuts
// the network down when the scene is left, when it goes away or after `shutdownDelay` seconds in
// the background.
class AutoNetworkJoinerSafe : public Behaviour {
 public:
  bool autoClient = true;
  std::string defaultServerIP = "127.0.0.1";
  std::string gameplaySceneName = "game_play2";
  float shutdownDelay = 8;
  bool autoReconnectOnReturn = true;
  bool started = false;
  bool isPaused = false;

  void TryStartClientSafe(NetworkManager* manager);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

 private:
  Routine DelayedShutdown();
  RoutineHandle delayedShutdownCo_;
  int sceneSubscription_ = 0;
};

}  // namespace zelvaro
