#pragma once

#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/Routine.h"

namespace zelvaro {

class GameObject;
class HttpRequest;
class InputField;

// Signs a guest up: asks the back-end whether the typed user name is taken, and only when it is
// not sends the name, phone number and password. An accepted sign-up keeps the session token,
// makes the field's current text the player's name, clears the guest flag and hides the panel.
// One sign-up at a time: a second call while one runs is dropped (a double tap sends once).
class UserAuthSender : public Behaviour {
 public:
  std::string setAuthUrl;        // "/tavrin/zelvaro/account/user_auth.php?set_auth" on the back-end
  std::string checkUsernameUrl;  // "...user_auth.php?check_username" on the back-end
  bool hasTriedDuplicateUsername = false;  // a sign-up was refused because the name exists
  GameObject* save_ac = nullptr;           // the sign-up panel
  InputField* username = nullptr;          // its user-name field
  bool isSending = false;
  Event<> onSignedUp;  // after a successful sign-up (the menu opens the friends panel)

  // The phone number travels as the typed digits (a leading zero is kept).
  void SaveAuthInfo(const std::string& user, const std::string& phone, const std::string& password);

 private:
  Routine SignUp(std::string user, std::string phone, std::string password);
  void OnAuthSavedSuccessfully(const std::string& body);
};

}  // namespace zelvaro
