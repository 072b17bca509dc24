#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace zelvaro {

class App;
class GameObject;

// Probes a small file on the back-end every `checkInterval` seconds: a slow answer shows the
// weak-connection panel, a failure the disconnected panel; publishes the App-wide connectivity
// flag the loading screens hold their bar on.
class WeakConnectionChecker : public Behaviour {
 public:
  GameObject* WeakConnectionPanel = nullptr;
  GameObject* DisconnectedPanel = nullptr;
  // The back-end's "/ping.txt".
  std::string pingUrl;
  float checkInterval = 3;
  float weakThreshold = 2;
  bool isDisconnected = false;

  // The App-wide result of the latest probe; true until a probe fails. Needs a current App.
  static bool IsConnected();
  static void SetConnected(App& app, bool connected);

  void Start() override;
  void CheckConnection();

 private:
  Routine TestConnection();
};

}  // namespace zelvaro
