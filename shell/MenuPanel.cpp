#include "shell/MenuPanel.h"

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetKit.h"
#include "presentation/ScreenKit.h"
#include "shell/manager_menu_plus.h"

namespace zelvaro {

namespace {

constexpr Vector2 kLeft{0, 0.5f}, kRight{1, 0.5f};
constexpr Vector2 kHeaderSize{2160, 130};
constexpr float kIcon = 84, kCountWidth = 260;
constexpr Vector2 kNoticeSize{900, 90};
constexpr Vector2 kMatchingSize{1100, 400};

// A count with its icon on the count's right (icons lead their label in a right-to-left row);
// x is the group's left edge inside the header.
Text* Counter(GameObject& header, const ScreenKit& kit, const char* name, const char* icon,
              Color fallback, float x) {
  const ScreenLook& look = kit.look();
  Text* count = kit.Caption(header, name, "", look.button, look.panelText, kLeft, {x, 0},
                            {kCountWidth, 80}, TextAnchor::MiddleRight);
  GameObject* picture = ui::CreateWidget(std::string(name) + "Icon", header, kLeft,
                                         {x + kCountWidth + 12, 0}, {kIcon, kIcon});
  const SpriteAtlas& atlas = header.app().Service<SpriteAtlas>();
  Image* image = ui::AddImage(*picture, atlas.Has(icon) ? Color::White() : fallback);
  if (atlas.Has(icon)) image->sprite = atlas.Get(icon);
  image->preserveAspect = true;
  image->raycastTarget = false;
  return count;
}

void BuildHeader(GameObject& canvas, const ScreenKit& kit, manager_menu_plus& menu) {
  const ScreenLook& look = kit.look();
  GameObject* header = kit.Panel(canvas, "user_obj", kTop, {0, -20}, kHeaderSize, true);
  menu.username_text = kit.Caption(*header, "username_text", "", look.button, look.panelText,
                                   kRight, {-50, 0}, {760, 84}, TextAnchor::MiddleRight);
  menu.gold_value = Counter(*header, kit, "gold_value", "coin", look.coin, 50);
  menu.gem_value =
      Counter(*header, kit, "gem_value", "gem", look.gem, 50 + kCountWidth + kIcon + 70);
}

void BuildMatching(GameObject& canvas, const ScreenKit& kit, manager_menu_plus& menu) {
  const ScreenLook& look = kit.look();
  menu.matching = kit.Panel(canvas, "matching", kTop, {0, -290}, kMatchingSize);
  menu.matching1 = kit.Caption(*menu.matching, "matching1", "جستجوی حریف .", look.title,
                               look.panelText, kTop, {0, -50}, {kMatchingSize.x - 140, 96});
  kit.Caption(*menu.matching, "matchingHint",
              "هم‌تراز شما را پیدا می‌کنیم؛ کمی صبر کنید.",
              look.body, look.panelText, kTop, {0, -160}, {kMatchingSize.x - 140, 64});
  kit.AddButton(*menu.matching, "cancel_matching", "لغو جستجو", ButtonKind::Secondary, kBottom,
                {0, 44}, {420, look.buttonHeight})
      ->onClick.Subscribe([&menu] { menu.cancel_matching(); });
}

}  // namespace

MenuPanels BuildMenuPanels(GameObject& canvas, const ScreenKit& kit, manager_menu_plus& menu) {
  kit.Backdrop(canvas);
  BuildHeader(canvas, kit, menu);
  BuildMatching(canvas, kit, menu);
  kit.AddButton(canvas, "play_online", "بازی آنلاین", ButtonKind::Primary, kBottom, {0, 150},
                {600, 150})
      ->onClick.Subscribe([&menu] { menu.play_online(); });
  const Vector2 centre{0, -kMenuNoticeTop};
  menu.null_pl = kit.Notice(canvas, "null_pl", "حریف به بازی نیامد؛ دوباره جستجو کنید", kTop,
                            centre, kNoticeSize);
  menu.server_lost = kit.Notice(canvas, "server_lost", "", kTop, centre, kNoticeSize, true);
  menu.server_lost_text = menu.server_lost->FindChild("server_lostText")->GetComponent<Text>();
  menu.server_lost_text->gameObject().name = "server_lost_text";
  MenuPanels panels;
  panels.load =
      kit.Notice(canvas, "load", "حریف پیدا شد! در حال ورود به بازی...", kTop, centre, kNoticeSize);
  const Vector2 right{-30, -kMenuNoticeTop}, size{580, 90};
  panels.net_error =
      kit.Notice(canvas, "net_error",
                 "ارسال پروفایل نشد؛ دوباره تلاش می‌کنیم",
                 kTopRight, right, size, true);
  panels.duplicateLoginPanel =
      kit.Notice(canvas, "duplicateLoginPanel", "این حساب روی دستگاه دیگری باز شده است", kTopRight,
                 right, size, true);
  return panels;
}

}  // namespace zelvaro
