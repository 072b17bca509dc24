/*
 * Builds the boot screen's widgets on a given canvas and connects them to manager_load_game3 in
 * both directions: the component receives pointers to the widgets, and the login buttons call its
 * methods. The parts are created in a fixed order with the backdrop first. Nearly all positions
 * are offsets from an edge of the parent, so a change to one size usually means checking its
 * neighbours.
 */
#include "shell/BootPanel.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetKit.h"
#include "presentation/ScreenKit.h"
#include "shell/manager_load_game3.h"

namespace zelvaro {

namespace {

constexpr Vector2 kBarGroupSize{1500, 210};
constexpr Vector2 kLoginSize{1040, 600};
constexpr float kFieldWidth = 820, kFieldHeight = 96;
constexpr Vector2 kLoginButtonSize{390, 120};

void BuildLoadingBar(GameObject& canvas, const ScreenKit& kit, manager_load_game3& boot) {
  const ScreenLook& look = kit.look();
  boot.loading_bar = kit.Panel(canvas, "loading_bar", kBottom, {0, 110}, kBarGroupSize, true);
  // The line is 1500 - 120 = 1380 wide, which leaves 60 free on each side; the bar below uses the
  // same width so that their ends line up.
  boot.statusText =
      kit.Caption(*boot.loading_bar, "statusText", "در حال آماده‌سازی...",
                  look.body, look.panelText, kTop, {0, -28}, {kBarGroupSize.x - 120, 64});
  boot.sliderr =
      kit.Bar(*boot.loading_bar, "sliderr", kBottom, {0, 44}, {kBarGroupSize.x - 120, 48});
}

void BuildLogin(GameObject& canvas, const ScreenKit& kit, manager_load_game3& boot) {
  const ScreenLook& look = kit.look();
  boot.login = kit.Panel(canvas, "login", kMiddle, {0, -50}, kLoginSize);
  GameObject& login = *boot.login;
  kit.Caption(login, "loginTitle", "ورود به حساب کاربری", look.title, look.panelText, kTop,
              {0, -30}, {kLoginSize.x - 120, 90});
  // The rows are stacked by hand from the panel's top: title 30 to 120, user name 135 to 231,
  // password 245 to 341, buttons 362 to 482. The notices fill 504 to 580 of the 600, so a taller
  // row needs the later offsets moved too.
  boot._username = kit.Field(login, "_username", "نام کاربری", false, kTop, {0, -135},
                             {kFieldWidth, kFieldHeight});
  boot._pass =
      kit.Field(login, "_pass", "رمز عبور", true, kTop, {0, -245}, {kFieldWidth, kFieldHeight});
  // The start side of the row is the right: the main action sits there.
  kit.AddButton(login, "load_acount", "ورود", ButtonKind::Primary, kTop, {205, -362},
                kLoginButtonSize)
      ->onClick.Subscribe([&boot] { boot.load_acount(); });
  kit.AddButton(login, "new_acount", "حساب تازه", ButtonKind::Secondary, kTop, {-205, -362},
                kLoginButtonSize)
      ->onClick.Subscribe([&boot] { boot.new_acount(); });
  const Vector2 noticeSize{kFieldWidth, 76};
  // Both notices take the same place, so showing them together would put one over the other.
  boot.wrong_pass =
      kit.Notice(login, "wrong_pass", "رمز عبور درست نیست", kBottom, {0, 20}, noticeSize, true);
  boot.wrong_user = kit.Notice(login, "wrong_user", "این نام کاربری پیدا نشد", kBottom, {0, 20},
                               noticeSize, true);
}

void BuildMaintenance(GameObject& canvas, const ScreenKit& kit, manager_load_game3& boot) {
  const ScreenLook& look = kit.look();
  const Vector2 size{1200, 300};
  boot.tamir = kit.Panel(canvas, "tamir", kMiddle, {0, 20}, size);
  kit.Caption(*boot.tamir, "tamirTitle",
              "سرور در حال تعمیر و به‌روزرسانی است", look.title,
              look.notice, kTop, {0, -40}, {size.x - 100, 96});
  kit.Caption(
      *boot.tamir, "tamirText",
      "کمی بعد دوباره سر بزنید؛ بازی خودش ادامه می‌دهد.",
      look.body, look.panelText, kBottom, {0, 60}, {size.x - 100, 70});
  boot.SimpleWebView = ui::CreateStretched("SimpleWebView", canvas);
  // The full-canvas holder starts inactive, so it does not cover the boot screen.
  boot.SimpleWebView->SetActive(false);
}

}  // namespace

void BuildGameName(GameObject& canvas, const ScreenKit& kit) {
  const ScreenLook& look = kit.look();
  TextStyle name = look.title;
  // Only the copy is enlarged; the look's title style is shared with other captions.
  name.size *= 1.6f;
  name.outlineWidth = 6;
  name.outlineColor = look.panelEdge;
  kit.Caption(canvas, "gameName", "زلوارو", name, look.panelText, kTop, {0, -20}, {1200, 180});
  TextStyle latin = look.button;
  latin.font = "Noto Sans";
  latin.outlineWidth = 4;
  latin.outlineColor = look.panelEdge;
  // The Persian name's box reaches from 20 to 200 below the top edge, and this line starts right
  // at 200.
  kit.Caption(canvas, "gameNameLatin", "Zelvaro", latin, look.coin, kTop, {0, -200}, {600, 70});
}

BootPanels BuildBootPanels(GameObject& canvas, const ScreenKit& kit, manager_load_game3& boot) {
  const ScreenLook& look = kit.look();
  kit.Backdrop(canvas);
  BuildGameName(canvas, kit);
  BuildLoadingBar(canvas, kit, boot);
  TextStyle tip = look.small;
  tip.shadowOffset = {2, -2};
  // The caption starts empty; the tips themselves are handed over as the list in boot.news.
  boot.news_text =
      kit.Caption(canvas, "news_text", "", tip, look.panelText, kBottom, {0, 30}, {1900, 56});
  boot.news = {"با سر ضربه بزنید تا توپ بالاتر برود.",
               "هر برد در لیگ یک پله شما را بالاتر می‌برد.",
               "کارت‌های تازه قابلیت‌های تازه دارند."};
  boot.load = ui::CreateStretched("load", canvas)->AddComponent<Animator>();
  BuildMaintenance(canvas, kit, boot);
  BuildLogin(canvas, kit, boot);
  BootPanels panels;
  panels.waiting = kit.Notice(canvas, "waiting", "در حال ورود...", kBottom, {0, 100}, {700, 76});
  panels.update = kit.Notice(
      canvas, "update",
      "نسخه‌ی تازه‌ی بازی آمده است؛ به‌روزرسانی کنید",
      kTopRight, {-30, -30}, {580, 90});
  return panels;
}

}  // namespace zelvaro
