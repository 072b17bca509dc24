/*
 * Builds the four name-change panels with their notices and picks the one to open.
 * BuildRenamePanel creates the widgets, the UsernameChangeSender and a per-frame binding, and
 * returns the pointers in RenamePanelLinks, which the change buttons' handlers copy. Both change
 * buttons can end in Submit, which checks the typed name locally and hands a good one to the
 * sender; the sender's newUsernameExists flag comes back through the binding as the taken-name
 * notice.
 */
#include "account/RenamePanel.h"

#include "account/AccountPanelFrame.h"
#include "account/AccountRules.h"
#include "account/UsernameChangeSender.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "presentation/ScreenKit.h"

namespace zelvaro {
namespace {

constexpr Vector2 kChangeSize{1200, 700};
constexpr Vector2 kSmallSize{1100, 520};

// The taken-name notice follows the sender; the paid panel's price turns red without the gems.
class RenameBinding : public Behaviour {
 public:
  // LateUpdate uses these pointers without a check, so the builder sets them all right after
  // adding the component.
  UsernameChangeSender* sender = nullptr;
  GameObject* taken = nullptr;
  GameObject *freePanel = nullptr, *paidPanel = nullptr;
  Text* price = nullptr;
  Color enough, short_;

  void LateUpdate() override {
    // The flag alone is not enough: the notice hangs on the parent, outside both panels, so it
    // must also go once neither of them is open.
    const bool shown = sender->newUsernameExists && (freePanel->activeSelf() || paidPanel->activeSelf());
    if (taken->activeSelf() != shown) taken->SetActive(shown);
    // The balance is read anew each frame, so the price changes colour even if the gems change
    // while the panel is open.
    const bool affordable = SecurePlayerPrefs::Get(saved_state::Gems()) >= kPaidRenameGems;
    price->style.color = affordable ? enough : short_;
  }
};

// The typed name's problem shown, or the change sent.
void Submit(const RenamePanelLinks& links, const InputField& field) {
  // The trimmed name is the one both checked and sent, so the sender gets exactly what passed the
  // check.
  const std::string name = TrimBlanks(field.text());
  const std::string_view problem = UsernameProblemText(CheckUsername(name));
  links.problemText->text = std::string(problem);
  // Empty problem text stands for a good name: it hides the notice of an earlier attempt and lets
  // the change go out.
  links.problem->SetActive(!problem.empty());
  if (problem.empty()) links.sender->ChangeUsername(SecurePlayerPrefs::Get(saved_state::Username()), name);
}

// Shared by the free and the paid panel. The input field comes back through the reference
// parameter and the cover as the result; the box is not returned, so callers find it again as the
// panel's name plus "_box".
GameObject* ChangePanel(const ScreenKit& kit, GameObject& parent, const char* name, const char* title,
                        const char* input, const char* button, InputField*& field) {
  const ScreenLook& look = kit.look();
  PanelFrame frame = BuildPanelFrame(kit, parent, name, title, kChangeSize);
  kit.Caption(*frame.box, std::string(name) + "_hint", "نام کاربری تازه را بنویسید", look.body, look.panelText,
              kTopRight, {-60, -140}, {kChangeSize.x - 120, 70}, TextAnchor::MiddleRight);
  field = kit.Field(*frame.box, input, "۳ تا ۳۲ حرف، بدون فاصله", false, kTop, {0, -240}, {900, 100});
  kit.AddButton(*frame.box, button, "تغییر نام", ButtonKind::Primary, kBottom, {0, 50}, {480, 120});
  return frame.cover;
}

}  // namespace

RenamePanelLinks BuildRenamePanel(GameObject& parent, const ScreenKit& kit, FullProfileSenderV2* profileSender,
                                  std::function<void()> openSignUp, std::function<void()> openShop) {
  const ScreenLook& look = kit.look();
  RenamePanelLinks links;
  links.change_username_obj = ChangePanel(kit, parent, "change_username_obj", "تغییر نام کاربری",
                                          "change_user_input", "change_username_btn", links.change_user_input);
  links.change_username_obj_by_gem =
      ChangePanel(kit, parent, "change_username_obj_by_gem", "تغییر دوباره نام کاربری", "change_user_input2",
                  "change_username_btn_by_gem", links.change_user_input2);
  GameObject* paidBox = links.change_username_obj_by_gem->FindChild("change_username_obj_by_gem_box");
  links.num_gem_change_user = kit.Caption(*paidBox, "num_gem_change_user", "هزینه: ۱۰۰ الماس", look.button,
                                          look.gem, kTop, {0, -370}, {600, 80});

  PanelFrame guest = BuildPanelFrame(kit, parent, "set_username_gm", "ابتدا ثبت نام کنید", kSmallSize);
  links.set_username_gm = guest.cover;
  kit.Caption(*guest.box, "set_username_gm_text", "برای تغییر نام، اول یک حساب کاربری بسازید.", look.body,
              look.panelText, kMiddle, {0, 20}, {980, 90});
  // The handler owns the moved callback and copies the cover pointer, because the local frame is
  // gone by the time the button is pressed.
  kit.AddButton(*guest.box, "set_username_gm_signup", "ثبت نام", ButtonKind::Primary, kBottom, {0, 50}, {420, 120})
      ->onClick.Subscribe([cover = guest.cover, openSignUp = std::move(openSignUp)] {
        cover->SetActive(false);
        if (openSignUp) openSignUp();
      });

  PanelFrame done = BuildPanelFrame(kit, parent, "user_not_change", "تغییر نام", kSmallSize);
  links.user_not_change = done.cover;
  kit.Caption(*done.box, "user_not_change_text", "دیگر نمی‌توانید نام کاربری را تغییر دهید.", look.body,
              look.panelText, kMiddle, {0, -10}, {980, 90});

  links.problem = kit.Notice(parent, "rename_problem", "", kBottom, {0, 60}, {1000, 84}, true);
  // The text child is found by the notice's name plus "Text", so a new notice name must be changed
  // in both places.
  links.problemText = links.problem->FindChild("rename_problemText")->GetComponent<Text>();
  links.tekrari_user2 = kit.Notice(parent, "tekrari_user2", "این نام کاربری قبلا ثبت شده است؛ نام دیگری انتخاب کنید",
                                   kBottom, {0, 60}, {1000, 84}, true);
  links.sender = parent.AddComponent<UsernameChangeSender>();
  links.sender->change_user_obj = links.change_username_obj;
  links.sender->change_user_obj2 = links.change_username_obj_by_gem;
  links.sender->_FullProfileSenderV2 = profileSender;

  auto* binding = parent.AddComponent<RenameBinding>();
  binding->sender = links.sender;
  binding->taken = links.tekrari_user2;
  binding->freePanel = links.change_username_obj;
  binding->paidPanel = links.change_username_obj_by_gem;
  binding->price = links.num_gem_change_user;
  binding->enough = look.gem;
  binding->short_ = look.danger;

  // Both change handlers capture links by value, so they are subscribed only after the fields,
  // notices and sender are filled in; a copy taken earlier would hold null pointers.
  links.change_username_obj->FindChild("change_username_obj_box/change_username_btn")
      ->GetComponent<Button>()
      ->onClick.Subscribe([links] { Submit(links, *links.change_user_input); });
  links.change_username_obj_by_gem->FindChild("change_username_obj_by_gem_box/change_username_btn_by_gem")
      ->GetComponent<Button>()
      ->onClick.Subscribe([links, openShop = std::move(openShop)] {
        // Having exactly the price is enough: at a price of 100, 100 gems go on to Submit, while
        // 99 close this panel and call openShop if one was given.
        if (SecurePlayerPrefs::Get(saved_state::Gems()) < kPaidRenameGems) {
          links.change_username_obj_by_gem->SetActive(false);
          if (openShop) openShop();
          return;
        }
        Submit(links, *links.change_user_input2);
      });
  return links;
}

void OpenRenamePanel(const RenamePanelLinks& links) {
  // Hides a problem left from an earlier attempt, so the panel does not open with an old message.
  links.problem->SetActive(false);
  switch (RenamePanelFor(SecurePlayerPrefs::Get(saved_state::FakeUsername()),
                         SecurePlayerPrefs::Get(saved_state::ChangeUser()))) {
    case RenamePanel::RegisterFirst: links.set_username_gm->SetActive(true); break;
    case RenamePanel::Free: links.change_username_obj->SetActive(true); break;
    case RenamePanel::Paid: links.change_username_obj_by_gem->SetActive(true); break;
    case RenamePanel::NoMoreChanges: links.user_not_change->SetActive(true); break;
  }
}

}  // namespace zelvaro
