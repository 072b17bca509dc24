#pragma once

#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace zelvaro {

class FullProfileSenderV2;
class GameObject;

// Renames the player's account on the back-end (with the session token) and, when the back-end
// agrees, keeps the name it answered, counts the change, takes the paid change's gems and uploads
// the profile. One change at a time: a second call while one runs is dropped.
class UsernameChangeSender : public Behaviour {
 public:
  std::string changeUsernameUrl;  // "/tavrin/zelvaro/account/change_username.php?change_username"
  bool newUsernameExists = false;  // the last attempt was refused as taken, or was the same name
  GameObject* change_user_obj = nullptr;   // the free change panel
  GameObject* change_user_obj2 = nullptr;  // the paid change panel
  FullProfileSenderV2* _FullProfileSenderV2 = nullptr;
  bool isSending = false;

  void ChangeUsername(const std::string& old_username, const std::string& new_username);

 private:
  Routine Change(std::string old_username, std::string new_username);
  void Changed(const std::string& old_username, const std::string& new_username);
};

}  // namespace zelvaro
