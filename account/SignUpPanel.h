#pragma once

// The account panels: the sign-up panel "save_accant" for a guest (user name, phone number and
// password, the rules checked before anything is sent) and the panel "nulluser" for a player who
// already has an account.
//
// Pressable names: "set_username_2" (sign up), "save_accant_close", "nulluser_close"; the fields
// "username", "number", "pass".

namespace zelvaro {

class GameObject;
class InputField;
class ScreenKit;
class Text;
class UserAuthSender;

struct SignUpPanelLinks {
  GameObject* save_accant = nullptr;
  GameObject* nulluser = nullptr;
  InputField* username = nullptr;
  InputField* number = nullptr;
  InputField* pass = nullptr;
  GameObject* tekrari_user = nullptr;  // the name is taken
  GameObject* problem = nullptr;       // what is wrong with the typed details
  Text* problemText = nullptr;
  UserAuthSender* sender = nullptr;
};

// Builds both panels hidden under parent, with their UserAuthSender on the sign-up panel.
SignUpPanelLinks BuildSignUpPanel(GameObject& parent, const ScreenKit& kit);
// The account button: a guest gets the sign-up panel, a registered player the other one.
void OpenAccountPanel(const SignUpPanelLinks& links);
// The sign-up button: checks the details, then signs up.
void SubmitSignUp(const SignUpPanelLinks& links);

}  // namespace zelvaro
