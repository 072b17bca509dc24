#pragma once

#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace zelvaro {

class GameObject;
class HttpRequest;

// Fetches a player's profile from the back-end and makes it the local one: a login with a typed
// name and password (then the start scene reloads), or, at boot, a restore of the stored name
// with the session token instead of a password (then the penalty for an abandoned match).
// Answers carry the session token, kept for the calls that follow; neither it nor the password
// is logged.
class UserLoginAndProfileLoader : public Behaviour {
 public:
  // The back-end's "/tavrin/zelvaro/profile_send/login_profile.php?login_and_get_profile".
  std::string loginUrl;
  bool wrongPassword = false;
  bool usernameNotFound = false;
  bool loginSuccess = false;
  bool loadSceneAfterApply = false;
  GameObject* waitingObject = nullptr;  // may be unset

  void LoginAndLoad(const std::string& username, const std::string& password);
  void LoadProfileByUsername(const std::string& username);

 private:
  void ClearFlags();
  void SetWaiting(bool shown);
  void Begin(const std::string& username, const std::string& password);
  Routine LoginRoutine(std::shared_ptr<HttpRequest> request);
  void ApplyProfileToPrefs(const std::string& body);
  void DetermineTargetScene();
};

}  // namespace zelvaro
