/*
 * Builds the widgets of the friends screen and its guest counterpart once, then hands them to a
 * friend_manager that sits on the friends cover. BuildFriendsPanel creates the frame first,
 * because the manager is a component of that cover, and then stores each widget it makes in a
 * manager field. Rows are made empty and inactive, in a fixed number, so filling and showing them
 * is left to the manager. The guest panel is a separate frame under the same parent, tied to the
 * manager only through set_username.
 */
#include "account/FriendsPanel.h"

#include "account/AccountPanelFrame.h"
#include "account/AccountRules.h"
#include "account/friend_manager.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/art/Theme.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetKit.h"
#include "presentation/ScreenKit.h"

namespace zelvaro {
namespace {

constexpr Vector2 kSize{1600, 940};
// Rows repeat every 112 units (100 high plus a gap of 12), so row 0 sits at y 0 and row 5 at -560.
// The list height is computed from the same two values; change them here and both follow.
constexpr float kRowWidth = 1440, kRowHeight = 100, kRowGap = 12;

// A row; see friend_manager for what each child is.
void Row(const ScreenKit& kit, GameObject& list, int i, Color dot) {
  const ScreenLook& look = kit.look();
  const std::string name = "friend_row_" + std::to_string(i);
  GameObject* row = ui::CreateWidget(name, list, kTopRight, {0, -static_cast<float>(i) * (kRowHeight + kRowGap)},
                                     {kRowWidth, kRowHeight});
  Image* ground = ui::AddImage(*row, look.panelEdge);
  row->AddComponent<Button>()->targetGraphic = ground;
  // The shown number counts from 1 while the widget names count from 0: "friend_row_0" displays
  // the digit for 1.
  kit.Caption(*row, name + "_number", PersianDigits(i + 1), look.button, look.notice, {1, 0.5f}, {-16, 0},
              {80, kRowHeight - 16});
  // Not a raycast target, so a press on the dot reaches the row's Button beneath it.
  ui::AddImage(*ui::CreateWidget(name + "_dot", *row, {1, 0.5f}, {-690, 0}, {24, 24}), dot)->raycastTarget = false;
  // Zero-sized and invisible: it only holds a place in the child order. The children here are
  // number, dot, spacer, name, presence, spacer2, selected, actions (0 to 7), so adding, removing
  // or reordering one shifts the indices after it.
  ui::CreateWidget(name + "_spacer", *row, kMiddle, {0, 0}, {0, 0});
  kit.Caption(*row, name + "_name", "", look.button, look.panelText, {1, 0.5f}, {-120, 0}, {560, 80},
              TextAnchor::MiddleRight);
  kit.Caption(*row, name + "_presence", "", look.small, dot, {1, 0.5f}, {-730, 0}, {160, 60},
              TextAnchor::MiddleRight);
  ui::CreateWidget(name + "_spacer2", *row, kMiddle, {0, 0}, {0, 0});
  Color selected = look.notice;
  // A faint tint of the notice colour, so the row's texts stay readable through the stretched
  // overlay.
  selected.a = 0.18f;
  ui::AddImage(*ui::CreateStretched(name + "_selected", *row), selected)->raycastTarget = false;
  GameObject* actions = ui::CreateWidget(name + "_actions", *row, {0, 0.5f}, {12, 0}, {560, kRowHeight - 12});
  kit.AddButton(*actions, name + "_profile", "پروفایل", ButtonKind::Secondary, {1, 0.5f}, {0, 0}, {260, 84});
  kit.AddButton(*actions, name + "_remove", "حذف", ButtonKind::Secondary, {0, 0.5f}, {0, 0}, {260, 84});
  row->SetActive(false);
}

// Makes the panel with the sign-up button and records its cover in the manager. The click handler
// copies the cover pointer because the local PanelFrame is gone by the time the button is pressed.
void BuildGuestPanel(const ScreenKit& kit, GameObject& parent, friend_manager& manager,
                     std::function<void()> openSignUp) {
  const ScreenLook& look = kit.look();
  PanelFrame guest = BuildPanelFrame(kit, parent, "set_username", "دوستان", {1100, 520});
  manager.set_username = guest.cover;
  kit.Caption(*guest.box, "set_username_text", "برای دعوت دوستان، اول ثبت نام کنید.", look.body, look.panelText,
              kMiddle, {0, 20}, {980, 90});
  kit.AddButton(*guest.box, "set_username_signup", "ثبت نام", ButtonKind::Primary, kBottom, {0, 50}, {420, 120})
      ->onClick.Subscribe([cover = guest.cover, openSignUp = std::move(openSignUp)] {
        // The guest cover is hidden before the callback runs, so it does not stay over whatever
        // that opens. The test matters because calling an empty std::function throws.
        cover->SetActive(false);
        if (openSignUp) openSignUp();
      });
}

}  // namespace

friend_manager& BuildFriendsPanel(GameObject& parent, const ScreenKit& kit, setting_profile* profile,
                                  std::function<void()> openSignUp) {
  const ScreenLook& look = kit.look();
  const Theme& theme = parent.app().Service<Theme>();
  PanelFrame frame = BuildPanelFrame(kit, parent, "friends", "دوستان", kSize);
  auto* manager = frame.cover->AddComponent<friend_manager>();
  manager->friends = frame.cover;
  manager->_setting_profile = profile;
  manager->online = theme.color("grass_light");
  manager->offline = look.panelText;
  // The offline colour must be complete, faded alpha included, before the rows are built below,
  // since each row's dot and presence text start with a copy of it.
  manager->offline.a = 0.55f;
  manager->send_friend = kit.AddButton(*frame.box, "send_friend", "دعوت دوست", ButtonKind::Primary, kBottom,
                                       {300, 40}, {480, 120});
  kit.AddButton(*frame.box, "friends_reload", "تازه کردن", ButtonKind::Secondary, kBottom, {-300, 40}, {400, 120})
      ->onClick.Subscribe([manager] { manager->list_friends_reload(); });
  manager->list_friends = ui::CreateWidget("list_friends", *frame.box, kTopRight, {-80, -140},
                                           {kRowWidth, kFriendRows * (kRowHeight + kRowGap)});
  for (int i = 0; i < kFriendRows; ++i) Row(kit, *manager->list_friends, i, manager->offline);
  // Caption gives back the text component, but the manager is handed the object that carries it,
  // so the whole caption can be switched on and off.
  manager->loading = &kit.Caption(*frame.box, "friends_loading", "در حال دریافت فهرست دوستان...", look.title,
                                  look.panelText, kMiddle, {0, 40}, {1100, 100})->gameObject();
  manager->empty_list = &kit.Caption(*frame.box, "friends_empty", "هنوز دوستی ندارید؛ با «دعوت دوست» لینک بفرستید",
                                     look.body, look.panelText, kMiddle, {0, 40}, {1300, 90})->gameObject();
  manager->empty_list->SetActive(false);
  // The four notices share this position and size, so two shown together would cover each other.
  const Vector2 noticeAt{0, 190}, noticeSize{1300, 84};
  manager->net_error = kit.Notice(*frame.box, "friends_net_error", "ارتباط با سرور برقرار نشد؛ دوباره امتحان کنید",
                                  kBottom, noticeAt, noticeSize, true);
  manager->copy_friend = TimedNotice(kit, *frame.box, "copy_friend", "لینک دعوت کپی شد؛ آن را برای دوستتان بفرستید",
                                     kBottom, noticeAt, noticeSize);
  manager->mongazi = TimedNotice(kit, *frame.box, "mongazi", "لینک دعوت نامعتبر است یا منقضی شده", kBottom,
                                 noticeAt, noticeSize, true);
  manager->own_invite = TimedNotice(kit, *frame.box, "own_invite", "این لینک دعوت خودتان است", kBottom, noticeAt,
                                    noticeSize, true);
  // openSignUp is moved from here, so nothing after this call may use it.
  BuildGuestPanel(kit, parent, *manager, std::move(openSignUp));
  return *manager;
}

}  // namespace zelvaro
