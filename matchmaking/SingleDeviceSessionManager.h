#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace zelvaro {

class GameObject;

// Sends a heartbeat for the stored user and this device every `pingInterval` seconds (with the
// session token); when the back-end reports the account active on another device, shows the
// duplicate-login panel and freezes the game.
class SingleDeviceSessionManager : public Behaviour {
 public:
  // The back-end's "/tavrin/zelvaro/profile_send/check_session.php".
  std::string serverUrl;
  std::string apiKey;
  float pingInterval = 10;
  GameObject* duplicateLoginPanel = nullptr;
  bool pauseGameOnDuplicate = true;

  std::string username;
  std::string deviceId;
  bool hasDuplicate = false;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnDuplicateLoginDetected(int activeCount);

 private:
  Routine HeartbeatLoop();
  Routine SendHeartbeat();
  RoutineHandle loop_;
};

}  // namespace zelvaro
