/*
 * Builds the sign-up panel and its counterpart for a registered player, and runs the sign-up form.
 * OpenAccountPanel shows one or the other by a stored flag; the submit button leads to
 * SubmitSignUp, which checks the fields in turn and passes them to UserAuthSender. Results come
 * back in two ways: the bindings poll the sender's flags and the stored name each frame, and
 * onSignedUp hands the new name to the friends client.
 */
#include "account/SignUpPanel.h"

#include "account/AccountPanelFrame.h"
#include "account/AccountRules.h"
#include "account/FriendsClient_NoAuth.h"
#include "account/UserAuthSender.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "presentation/ScreenKit.h"

namespace zelvaro {
namespace {

constexpr Vector2 kSignUpSize{1300, 860};
constexpr Vector2 kFieldSize{760, 100};
constexpr float kLabelRight = -60, kFieldRight = -360;

// Shows the taken-name notice while the sender says so and the panel is up, and a running
// sign-up on the button.
class SignUpBinding : public Behaviour {
 public:
  UserAuthSender* sender = nullptr;
  GameObject* taken = nullptr;
  Text* buttonLabel = nullptr;

  void LateUpdate() override {
    if (taken->activeSelf() != sender->hasTriedDuplicateUsername) taken->SetActive(sender->hasTriedDuplicateUsername);
    const char* label = sender->isSending ? "در حال ثبت..." : "ثبت نام";
    // Compared first, so the label is assigned only when its wording changes and not on each
    // frame.
    if (buttonLabel->text != label) buttonLabel->text = label;
  }
};

// The registered player's name, as the store holds it now.
class RegisteredNameBinding : public Behaviour {
 public:
  Text* name = nullptr;

  void LateUpdate() override {
    const std::string shown = "نام کاربری: " + SecurePlayerPrefs::Get(saved_state::Username());
    if (name->text != shown) name->text = shown;
  }
};

// Label and field share y and height so that they form one row. Measured from the right edge, the
// label runs from 60 to 60 + 280 = 340 and the field starts at 360, which leaves a gap of 20; a
// wider label needs kFieldRight moved too.
InputField* LabelledField(const ScreenKit& kit, GameObject& box, const char* name, const char* label,
                          const char* hint, bool password, float y) {
  const ScreenLook& look = kit.look();
  kit.Caption(box, std::string(name) + "_label", label, look.body, look.panelText, kTopRight,
              {kLabelRight, y}, {280, kFieldSize.y}, TextAnchor::MiddleRight);
  return kit.Field(box, name, hint, password, kTopRight, {kFieldRight, y}, kFieldSize);
}

}  // namespace

SignUpPanelLinks BuildSignUpPanel(GameObject& parent, const ScreenKit& kit) {
  const ScreenLook& look = kit.look();
  SignUpPanelLinks links;
  PanelFrame signUp = BuildPanelFrame(kit, parent, "save_accant", "ثبت نام", kSignUpSize);
  links.save_accant = signUp.cover;
  kit.Caption(*signUp.box, "save_accant_hint", "با ثبت نام، پیشرفت شما ذخیره می‌شود و می‌توانید دوست اضافه کنید.",
              look.small, look.panelText, kTopRight, {-60, -130}, {kSignUpSize.x - 120, 60},
              TextAnchor::MiddleRight);
  links.username = LabelledField(kit, *signUp.box, "username", "نام کاربری", "۳ تا ۳۲ حرف، بدون فاصله", false, -220);
  links.username->characterLimit = 0;  // a long name is told, not silently cut
  links.number = LabelledField(kit, *signUp.box, "number", "شماره تلفن", "مثلا 09121234567", false, -350);
  links.number->contentType = InputContentType::IntegerNumber;
  links.number->characterLimit = static_cast<int>(kMaxPhoneDigits);
  links.pass = LabelledField(kit, *signUp.box, "pass", "رمز عبور", "رمز عبور", true, -480);
  links.pass->characterLimit = static_cast<int>(kMaxPasswordBytes);
  links.problem = kit.Notice(*signUp.box, "signup_problem", "", kBottom, {0, 200}, {1100, 84}, true);
  links.problemText = links.problem->FindChild("signup_problemText")->GetComponent<Text>();
  links.tekrari_user = kit.Notice(*signUp.box, "tekrari_user", "این نام کاربری قبلا ثبت شده است؛ نام دیگری انتخاب کنید",
                                  kBottom, {0, 200}, {1100, 84}, true);
  links.sender = signUp.cover->AddComponent<UserAuthSender>();
  links.sender->save_ac = signUp.cover;
  links.sender->username = links.username;
  // The name is read from the store when the event fires, not from the input field. With no
  // friends client present the step is skipped.
  links.sender->onSignedUp.Subscribe([] {
    if (FriendsClient_NoAuth* friends = FriendsClient_NoAuth::Instance()) {
      friends->SetUsername(SecurePlayerPrefs::Get(saved_state::Username()));
    }
  });
  Button* submit = kit.AddButton(*signUp.box, "set_username_2", "ثبت نام", ButtonKind::Primary, kBottom,
                                 {0, 50}, {480, 120});
  // The handler copies links at this point, before nulluser is set, so its copy holds null there.
  // SubmitSignUp may use only members filled in above: the three fields, the problem notice with
  // its text, and the sender.
  submit->onClick.Subscribe([links] { SubmitSignUp(links); });
  auto* binding = signUp.cover->AddComponent<SignUpBinding>();
  binding->sender = links.sender;
  binding->taken = links.tekrari_user;
  binding->buttonLabel = submit->gameObject().FindChild("set_username_2Label")->GetComponent<Text>();

  PanelFrame registered = BuildPanelFrame(kit, parent, "nulluser", "حساب کاربری", {1100, 520});
  links.nulluser = registered.cover;
  registered.cover->AddComponent<RegisteredNameBinding>()->name =
      kit.Caption(*registered.box, "nulluser_name", "", look.button, look.notice, kMiddle, {0, 40}, {980, 80});
  kit.Caption(*registered.box, "nulluser_text", "شما ثبت نام کرده‌اید و پیشرفتتان روی سرور ذخیره می‌شود.",
              look.body, look.panelText, kMiddle, {0, -70}, {980, 90});
  return links;
}

void OpenAccountPanel(const SignUpPanelLinks& links) {
  // Only the exact value 1 means a guest; with any other stored value the registered panel opens.
  const bool guest = SecurePlayerPrefs::Get(saved_state::FakeUsername()) == 1;
  links.problem->SetActive(false);
  (guest ? links.save_accant : links.nulluser)->SetActive(true);
}

void SubmitSignUp(const SignUpPanelLinks& links) {
  const std::string& name = links.username->text();
  // Converted once here, so that the check and the sender get the same phone text.
  const std::string phone = AsciiDigits(links.number->text());
  std::string_view problem = UsernameProblemText(CheckUsername(name));
  // One problem is shown at a time, the name's first: phone and password are checked only once the
  // name has passed.
  if (problem.empty()) problem = CredentialProblemText(CheckCredentials(phone, links.pass->text()));
  links.problemText->text = std::string(problem);
  // This also runs when all is well, which hides the notice of an earlier attempt before the data
  // is sent.
  links.problem->SetActive(!problem.empty());
  if (!problem.empty()) return;
  links.sender->SaveAuthInfo(name, phone, links.pass->text());
}

}  // namespace zelvaro
