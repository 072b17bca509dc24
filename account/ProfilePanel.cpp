/*
 * Builds the profile screen and wires its widgets into a setting_profile on the cover. The
 * player's data goes under one stretched object, prof, and the loading text under another, while
 * the error notice hangs on the box itself, so each can be shown without the others. The helpers
 * make the league badge, the figures and the selected card with starting texts and pictures. The
 * screen keeps pointers to these widgets for later updates.
 */
#include "account/ProfilePanel.h"

#include "account/AccountPanelFrame.h"
#include "account/ProfileViewLoader.h"
#include "account/setting_profile.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetKit.h"
#include "presentation/ScreenKit.h"

namespace zelvaro {
namespace {

constexpr Vector2 kSize{1700, 900};
constexpr Vector2 kStatSize{300, 150};

// Makes a picture that keeps its proportions within the given size and lets presses through. The
// returned Image also gives access to its object, which callers use as a parent for further
// widgets.
Image* Art(GameObject& parent, const std::string& name, const char* sprite, Vector2 anchor, Vector2 position,
              Vector2 size) {
  GameObject* object = ui::CreateWidget(name, parent, anchor, position, size);
  const SpriteAtlas& atlas = parent.app().Service<SpriteAtlas>();
  Image* image = ui::AddImage(*object, Color::White());
  image->sprite = atlas.Get(sprite);
  image->preserveAspect = true;
  image->raycastTarget = false;
  return image;
}

// A number over its caption, the i-th of a row that starts at the right.
Text* Stat(const ScreenKit& kit, GameObject& content, const char* name, const char* caption, int i, float y) {
  const ScreenLook& look = kit.look();
  // Cells run leftwards in steps of 330, the width of 300 plus 30 between: i = 0 is at x -40, 1 at
  // -370 and 2 at -700.
  GameObject* cell = kit.Panel(content, std::string(name) + "_cell", kTopRight,
                               {-40 - static_cast<float>(i) * (kStatSize.x + 30), y}, kStatSize, true);
  kit.Caption(*cell, std::string(name) + "_caption", caption, look.small, look.panelText, kTop, {0, -16},
              {kStatSize.x - 30, 44});
  // Only the number is returned, since the caption never needs changing; "0" stands until the
  // screen sets a value.
  return kit.Caption(*cell, name, "0", look.title, look.notice, kBottom, {0, 14}, {kStatSize.x - 30, 80});
}

void BuildLeagueBadge(const ScreenKit& kit, GameObject& content, setting_profile& screen) {
  const ScreenLook& look = kit.look();
  screen.lig = ui::CreateWidget("lig", content, kTopRight, {-40, -200}, {560, 130});
  // The first emblem and the empty name are just a starting state.
  Art(*screen.lig, "lig_picture", "league_emblem_1", {1, 0.5f}, {0, 0}, {130, 130});
  kit.Caption(*screen.lig, "lig_name", "", look.button, look.panelText, {1, 0.5f}, {-150, 0}, {400, 80},
              TextAnchor::MiddleRight);
  screen.cup = ui::CreateWidget("cup", content, kTopRight, {-640, -200}, {300, 130});
  Art(*screen.cup, "cup_picture", "crown", {1, 0.5f}, {0, 0}, {100, 100});
  kit.Caption(*screen.cup, "cup_count", "0", look.title, look.coin, {1, 0.5f}, {-110, 0}, {180, 90},
              TextAnchor::MiddleRight);
  // The two lists run in parallel and must keep the same order and length: index 0 is the bronze
  // league with emblem 1, index 3 the diamond league with emblem 4.
  screen.lig_sprite = {"league_emblem_1", "league_emblem_2", "league_emblem_3", "league_emblem_4"};
  screen.string_lig = {"لیگ برنزی", "لیگ نقره ای", "لیگ طلایی", "لیگ الماس"};
}

void BuildSelectedCard(GameObject& content, setting_profile& screen) {
  Image* frame = Art(content, "selected_cart", "card_frame_common", {0, 1}, {60, -170}, {330, 460});
  screen.selected_cart = &frame->gameObject();
  // A child of the frame picture, so it moves and hides together with the card.
  Art(*screen.selected_cart, "head", "tolvar_idle", kTop, {0, -70}, {240, 240});
}

}  // namespace

setting_profile& BuildProfilePanel(GameObject& parent, const ScreenKit& kit, std::vector<ProfileCard> catalogue) {
  const ScreenLook& look = kit.look();
  PanelFrame frame = BuildPanelFrame(kit, parent, "profile", "پروفایل", kSize);
  auto* screen = frame.cover->AddComponent<setting_profile>();
  screen->profile = frame.cover;
  screen->_ProfileViewLoader = frame.cover->AddComponent<ProfileViewLoader>();
  // A borrowed pointer to the App's atlas service; the screen must not delete it.
  screen->atlas = &parent.app().Service<SpriteAtlas>();
  // The catalogue is the function's own copy, so it is moved into the screen and is not usable
  // afterwards.
  screen->manager_players = std::move(catalogue);
  screen->prof = ui::CreateStretched("prof", *frame.box);
  // Covers the same area as prof, so the two would overlap if both were shown.
  screen->loading = ui::CreateStretched("profile_loading", *frame.box);
  kit.Caption(*screen->loading, "profile_loading_text", "در حال بارگذاری پروفایل...", look.title,
              look.panelText, kMiddle, {0, 0}, {1000, 100});
  screen->net_error = kit.Notice(*frame.box, "profile_net_error", "ارتباط با سرور برقرار نشد؛ بعدا دوباره امتحان کنید",
                                 kBottom, {0, 60}, {1100, 90}, true);
  GameObject& content = *screen->prof;
  screen->username = kit.Caption(content, "profile_username", "", look.title, look.panelText, kTopRight,
                                 {-40, -120}, {900, 90}, TextAnchor::MiddleRight);
  GameObject* levelBadge = &Art(content, "level_badge", "badge", kTopRight, {-960, -115}, {100, 100})->gameObject();
  screen->level = kit.Caption(*levelBadge, "profile_level", "1", look.button, look.panelText, kMiddle, {0, 0},
                              {80, 70});
  kit.Caption(content, "profile_level_caption", "سطح", look.body, look.panelText, kTopRight, {-1070, -120},
              {120, 90}, TextAnchor::MiddleRight);
  BuildLeagueBadge(kit, content, *screen);
  screen->wins = Stat(kit, content, "profile_wins", "برد", 0, -370);
  screen->goals = Stat(kit, content, "profile_goals", "گل زده", 1, -370);
  screen->un_goals = Stat(kit, content, "profile_un_goals", "گل خورده", 2, -370);
  // The index starts again at 0 on a second line, placing the card count under the wins. The line
  // is 190 lower, which clears the 150 high cells above by 40.
  screen->cart_unable = Stat(kit, content, "profile_cards", "کارت‌ها", 0, -560);
  BuildSelectedCard(content, *screen);
  kit.Caption(content, "selected_cart_caption", "بازیکن انتخابی", look.small, look.panelText, {0, 1}, {60, -650},
              {330, 50});
  return *screen;
}

}  // namespace zelvaro
