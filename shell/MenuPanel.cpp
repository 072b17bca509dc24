/*
 * Builds the main menu's widgets in code and connects them to two components: manager_menu_plus
 * receives most texts, notices and button calls, opening_animation receives the moving parts and
 * the calls that open panels. BuildMenuPanels creates the backdrop, then one holder with the
 * header, league card, side columns and play button, and then the matching panel, loading cover
 * and notices directly on the canvas. Small helpers make icons, badges, counters and step bars,
 * and their callers store the results. Child order and object names matter, because some widgets
 * are reached through them.
 */
#include "shell/MenuPanel.h"

#include <array>
#include <functional>
#include <string>

#include "engine/Animator.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetKit.h"
#include "presentation/ScreenKit.h"
#include "shell/ModeMotion.h"
#include "shell/manager_menu_plus.h"
#include "shell/opening_animation.h"

namespace zelvaro {

namespace {

constexpr Vector2 kLeft{0, 0.5f}, kRight{1, 0.5f}, kTopLeft{0, 1};
constexpr Vector2 kHeaderSize{2160, 130};
constexpr float kIcon = 84, kCountWidth = 250;
constexpr Vector2 kNoticeSize{900, 90};
constexpr Vector2 kMatchingSize{1100, 400};
constexpr Vector2 kColumnButton{320, 100};
// Column buttons are 100 high and 116 apart, which leaves 16 between them.
constexpr float kColumnTop = -175, kColumnStep = 116, kColumnInset = 24;
constexpr int kSteps = 6;

const SpriteAtlas& AtlasOf(GameObject& object) { return object.app().Service<SpriteAtlas>(); }

// Without the sprite in the atlas the icon becomes a plain block in the fallback colour; with it
// the tint is white, so the picture keeps its own colours. Icons take no raycasts, so a press on
// one reaches the button underneath.
Image* Icon(GameObject& parent, std::string name, const char* sprite, Color fallback, Vector2 anchor,
            Vector2 position, Vector2 size) {
  GameObject* picture = ui::CreateWidget(std::move(name), parent, anchor, position, size);
  const SpriteAtlas& atlas = AtlasOf(parent);
  Image* image = ui::AddImage(*picture, atlas.Has(sprite) ? Color::White() : fallback);
  if (atlas.Has(sprite)) image->sprite = atlas.Get(sprite);
  image->preserveAspect = true;
  image->raycastTarget = false;
  return image;
}

Button* Pressable(const ScreenKit& kit, GameObject& parent, std::string name, const std::string& label,
                  ButtonKind kind, Vector2 anchor, Vector2 position, Vector2 size,
                  std::function<void()> action) {
  Button* button = kit.AddButton(parent, std::move(name), label, kind, anchor, position, size);
  // The action lives as long as the button's event, so whatever it captures by reference has to
  // live as long.
  button->onClick.Subscribe(std::move(action));
  return button;
}

// A round count on a button's top left corner; hidden until there is something to count.
Text* Badge(const ScreenKit& kit, GameObject& button, std::string name, std::string textName) {
  // The offset pushes the badge 14 pixels out past the corner in both directions.
  GameObject* badge = ui::CreateWidget(std::move(name), button, kTopLeft, {-14, 14}, {62, 62});
  const SpriteAtlas& atlas = AtlasOf(button);
  Image* round = ui::AddImage(*badge, atlas.Has("badge") ? Color::White() : kit.look().danger);
  if (atlas.Has("badge")) round->sprite = atlas.Get("badge");
  round->raycastTarget = false;
  Text* count = kit.Caption(*badge, std::move(textName), "", kit.look().small, kit.look().panelText,
                            kMiddle, {0, 0}, {54, 54});
  // Only the badge object is hidden, and the text is what gets returned. Callers that need to show
  // the badge take the text's parent.
  badge->SetActive(false);
  return count;
}

// A count with its icon on the count's right (icons lead their label in a right-to-left row);
// x is the group's left edge inside the header.
Text* Counter(GameObject& header, const ScreenKit& kit, const char* name, const char* icon,
              Color fallback, float x) {
  const ScreenLook& look = kit.look();
  Text* count = kit.Caption(header, name, "", look.button, look.panelText, kLeft, {x, 0},
                            {kCountWidth, 80}, TextAnchor::MiddleRight);
  // With x = 40 the count covers 40 to 290 and the icon 302 to 386.
  Icon(header, std::string(name) + "Icon", icon, fallback, kLeft, {x + kCountWidth + 12, 0},
       {kIcon, kIcon});
  return count;
}

// A step bar: the slider over six steps filled from the right; child 1 the step divisions,
// child 2 an empty spacer, child 3 the league picture, child 4 the six step
// markers (golden points above the steps).
GameObject* StepBar(const ScreenKit& kit, GameObject& parent, std::string name, Vector2 anchor,
                    Vector2 position, Vector2 size) {
  Slider* slider = kit.Bar(parent, name, anchor, position, size);
  // With whole numbers and a maximum of 6, the slider's value is simply the count of steps
  // reached.
  slider->maxValue = kSteps;
  slider->wholeNumbers = true;
  GameObject& bar = slider->gameObject();
  GameObject* divisions = ui::CreateStretched("Divisions", bar);
  for (int step = 1; step < kSteps; ++step) {
    // Six steps need five dividing lines. Each is 4 wide and shifted by 2 to sit centred on its
    // boundary: in a bar 420 wide the first covers 68 to 72, around 70.
    GameObject* line = ui::CreateWidget("Division" + std::to_string(step), *divisions, {0, 0.5f},
                                        {size.x * step / kSteps - 2, 0}, {4, size.y});
    ui::AddImage(*line, kit.look().panelEdge)->raycastTarget = false;
  }
  const float emblem = size.y * 2.1f;
  // An empty place-holder keeps the picture at child 3.
  ui::CreateWidget("Spacer", bar, kLeft, {0, 0}, {0, 0});
  // The picture stands outside the bar on its left: for a height of 40 it is 84 wide and placed at
  // -86, which leaves a gap of 2.
  Icon(bar, name + "_league", "league_emblem_1", kit.look().primary, kLeft, {-emblem - 2, 0},
       {emblem, emblem});
  GameObject* markers = ui::CreateStretched("Markers", bar);
  for (int step = 0; step < kSteps; ++step) {
    // Steps count from the right, so marker 1 is the rightmost. The first term is the middle of
    // the step, the second half the marker's width: for a bar of 420 by 40, step 0 gives 385 - 18
    // = 367, and the marker of 36 covers 367 to 403. Its height equals its upward offset, so it
    // rests on the bar's top edge.
    const float x = size.x * (kSteps - step - 0.5f) / kSteps - size.y * 0.45f;
    Icon(*markers, "Marker" + std::to_string(step + 1), "crown", kit.look().notice, {0, 1},
         {x, size.y * 0.9f}, {size.y * 0.9f, size.y * 0.9f});
  }
  return &bar;
}

// The cup badge of the top league: the top league's emblem and the cups.
GameObject* CupBadge(const ScreenKit& kit, GameObject& parent, manager_menu_plus& menu, Vector2 anchor,
                     Vector2 position) {
  GameObject* cups = ui::CreateWidget("cups", parent, anchor, position, {300, 96});
  Icon(*cups, "cupsIcon", "league_emblem_4", kit.look().coin, kRight, {0, 0}, {90, 90});
  // The caption is stored here while the holder is returned, so the caller can keep the badge as a
  // whole and the number apart from it.
  menu.champ_value = kit.Caption(*cups, "champ_value", "", kit.look().button, kit.look().panelText,
                                 kLeft, {0, 0}, {196, 80}, TextAnchor::MiddleRight);
  return cups;
}

void BuildHeader(GameObject& main, const ScreenKit& kit, manager_menu_plus& menu,
                 opening_animation& opening) {
  const ScreenLook& look = kit.look();
  GameObject* header = kit.Panel(main, "user_obj", kTop, {0, -20}, kHeaderSize, true);
  opening.user_obj = header;
  menu.username_text = kit.Caption(*header, "username_text", "", look.button, look.panelText,
                                   kRight, {-40, 0}, {480, 84}, TextAnchor::MiddleRight);
  menu.image_lige = Icon(*header, "image_lige", "league_emblem_1", look.primary, kRight,
                         {-540, 0}, {112, 112});
  menu.pele_lige = StepBar(kit, *header, "pele_lige", kRight, {-800, -12}, {420, 40});
  // The cup badge covers 680 to 980 from the right edge and the label after it 1000 to 1300, while
  // the step bar covers 800 to 1220. They are alternatives for the same stretch, and neither is
  // hidden here.
  menu.cups = CupBadge(kit, *header, menu, kRight, {-680, 0});
  // The label's object is kept, not its Text, because the wording is fixed.
  menu.ligue4 = &kit.Caption(*header, "ligue4", "لیگ قهرمانان", look.body, look.coin, kRight,
                             {-1000, 0}, {300, 70}, TextAnchor::MiddleRight)
                     ->gameObject();
  menu.gold_value = Counter(*header, kit, "gold_value", "coin", look.coin, 40);
  // The second group starts at 40 + 250 + 84 + 60 = 434, which is 48 after the coin icon's end at
  // 386.
  menu.gem_value =
      Counter(*header, kit, "gem_value", "gem", look.gem, 40 + kCountWidth + kIcon + 60);
}

// The league card above the play button: the league's picture and its step bar, or the cups.
void BuildLeagueCard(GameObject& main, const ScreenKit& kit, manager_menu_plus& menu) {
  const ScreenLook& look = kit.look();
  GameObject* card = kit.Panel(main, "league_card", kTop, {0, -175}, {820, 230}, true);
  menu.image_lige2 = Icon(*card, "image_lige2", "league_emblem_1", look.primary, kRight, {-40, 0},
                          {170, 170});
  menu.pele_lige2 = StepBar(kit, *card, "pele_lige2", kRight, {-320, -20}, {440, 48});
  // The label lies over the stretch of the step bar, as in the header; only one of the two fits at
  // a time.
  menu.ligue4_2 = &kit.Caption(*card, "ligue4_2", "لیگ قهرمانان", look.title, look.coin, kRight,
                               {-240, 0}, {520, 110}, TextAnchor::MiddleCenter)
                       ->gameObject();
}

// Offsets run inwards from the top corner of the chosen side: row 2 on the right gives (-24,
// -407). The anchor passed along with the spot has to be the corner of the same side.
Vector2 ColumnSpot(int row, bool right) {
  return {right ? -kColumnInset : kColumnInset, kColumnTop - row * kColumnStep};
}

// The table pairs each button with the method it calls, so one loop builds the whole column. The
// position in the table is also the row on the screen.
void BuildPanelButtons(GameObject& main, const ScreenKit& kit, manager_menu_plus& menu,
                       opening_animation& opening) {
  struct Row {
    const char* name;
    const char* label;
    const char* icon;
    void (opening_animation::*open)();
  };
  const std::array<Row, 4> rows{{
      {"players_button", "بازیکنان", "card_frame_common", &opening_animation::open_players},
      {"liges_button", "لیگ‌ها", "league_emblem_2", &opening_animation::open_liges},
      {"gift_golden_tiket_button", "بلیت طلایی", "golden_ticket",
       &opening_animation::open_gift_golden_tiket},
      {"shop_button", "فروشگاه", "coin", &opening_animation::open_shop},
  }};
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const Row& row = rows[i];
    // The button's own label stays empty; a separate caption is added below to leave room for the
    // icon. From the right edge the icon covers 14 to 90 and the caption 98 to 304 of the 320. The
    // method pointer is captured by value because the table is gone once this function returns.
    Button* button = Pressable(kit, main, row.name, "", ButtonKind::Secondary, {1, 1},
                               ColumnSpot(i, true), kColumnButton,
                               [&opening, open = row.open] { (opening.*open)(); });
    GameObject& object = button->gameObject();
    Icon(object, std::string(row.name) + "Icon", row.icon, kit.look().coin, kRight, {-14, 0}, {76, 76});
    kit.Caption(object, std::string(row.name) + "Text", row.label, kit.look().button,
                kit.look().secondaryText, kRight, {-98, 0}, {206, 76});
    // The badges are tied to the row index, here the leagues and next the golden ticket.
    // Reordering the table would move them to other buttons.
    if (i == 1) {
      Text* count = Badge(kit, object, "gift2s", "number_gift");
      // This field gets the badge object, whereas number_gifts below gets the text inside its
      // badge.
      menu.gift2s = count->gameObject().parent();
    }
    if (i == 2) {
      menu.number_gifts = Badge(kit, object, "gift_badge", "number_gifts");
      menu.animation_guft = menu.number_gifts->gameObject().parent()->AddComponent<Animator>();
    }
  }
}

void BuildAccountRow(GameObject& main, const ScreenKit& kit, manager_menu_plus& menu) {
  struct Row {
    const char* name;
    const char* label;
    void (manager_menu_plus::*action)();
  };
  const std::array<Row, 4> rows{{
      {"save_acc_button", "حساب کاربری", &manager_menu_plus::save_acc_button},
      {"profile_button", "پروفایل", &manager_menu_plus::profile_button},
      {"leaderboard_button", "رده‌بندی", &manager_menu_plus::leaderboard_button},
      {"friends_button", "دوستان", &manager_menu_plus::friends_button},
  }};
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    Pressable(kit, main, rows[i].name, rows[i].label, ButtonKind::Secondary, kTopLeft,
              ColumnSpot(i, false), kColumnButton,
              [&menu, action = rows[i].action] { (menu.*action)(); });
  }
  const std::array<Row, 4> links{{
      {"telegram", "تلگرام", &manager_menu_plus::telegram},
      {"instagram", "اینستاگرام", &manager_menu_plus::instagram},
      {"rubika", "روبیکا", &manager_menu_plus::rubika},
      {"OpenBazaarComments", "نظر در بازار", &manager_menu_plus::OpenBazaarComments},
  }};
  const Vector2 size{kColumnButton.x / 2 - 4, 76};
  for (int i = 0; i < static_cast<int>(links.size()); ++i) {
    // The links form a grid of two by two under the four account rows. Even entries go to the
    // right half, so the order reads from right to left: with a width of 156 they start at 188 and
    // end at 344, flush with the column's edge, and odd ones start at 24.
    const float x = kColumnInset + (i % 2 == 0 ? size.x + 8 : 0);
    // The first pair sits at -175 - 464 = -639 and the second 84 lower, at -723.
    const float y = kColumnTop - 4 * kColumnStep - (i / 2) * (size.y + 8);
    Button* button = Pressable(kit, main, links[i].name, links[i].label, ButtonKind::Secondary,
                               kTopLeft, {x, y}, size, [&menu, action = links[i].action] { (menu.*action)(); });
    // The half-width buttons need smaller type than the standard label. The label is looked up by
    // the button's name plus "Label", so this has to match the name the kit gives it.
    button->gameObject().FindChild(std::string(links[i].name) + "Label")->GetComponent<Text>()->style =
        [&] {
          TextStyle small = kit.look().small;
          small.color = kit.look().secondaryText;
          small.alignment = TextAnchor::MiddleCenter;
          return small;
        }();
  }
}

// A panel that comes and goes through its animator's "mode".
Animator* Moving(GameObject& panel, bool startAway = true) {
  // The Animator is returned as the handle for the panel, and ModeMotion sits beside it on the
  // same object.
  auto* animator = panel.AddComponent<Animator>();
  panel.AddComponent<ModeMotion>()->startAway = startAway;
  return animator;
}

void BuildMatching(GameObject& canvas, const ScreenKit& kit, manager_menu_plus& menu,
                   opening_animation& opening) {
  const ScreenLook& look = kit.look();
  GameObject* panel = kit.Panel(canvas, "matching", kMiddle, {0, 0}, kMatchingSize);
  opening.matching = panel;
  // The default is kept here, so this panel starts away.
  opening.matching_anim = Moving(*panel);
  menu.matching1 = kit.Caption(*panel, "matching1", "جستجوی حریف .", look.title,
                               look.panelText, kTop, {0, -50}, {kMatchingSize.x - 140, 96});
  kit.Caption(*panel, "matchingHint", "هم‌تراز شما را پیدا می‌کنیم؛ کمی صبر کنید.",
              look.body, look.panelText, kTop, {0, -160}, {kMatchingSize.x - 140, 64});
  Pressable(kit, *panel, "cancel_matching", "لغو جستجو", ButtonKind::Secondary, kBottom, {0, 44},
            {420, look.buttonHeight}, [&menu] { menu.cancel_matching(); });
}

void BuildLoadingCover(GameObject& canvas, const ScreenKit& kit, manager_menu_plus& menu) {
  const ScreenLook& look = kit.look();
  // The cover is as large as the reference canvas, whose middle is at (1110, 540).
  menu.load_game_2 = kit.Panel(canvas, "load_game_2", kMiddle, {0, 0}, {2220, 1080});
  kit.Caption(*menu.load_game_2, "load_game_2Text", "در حال بارگذاری...", look.title,
              look.panelText, kMiddle, {0, 0}, {900, 110});
}

}  // namespace

MenuPanels BuildMenuPanels(GameObject& canvas, const ScreenKit& kit, manager_menu_plus& menu,
                           opening_animation& opening) {
  kit.Backdrop(canvas);
  MenuPanels panels;
  panels.main = ui::CreateStretched("menu_main", canvas);
  // The header, card, columns and play button share this holder, so they move as one. It passes
  // false because the menu does not start away. The notices hang on the canvas itself and stay put
  // when the holder moves.
  opening.canvas2 = Moving(*panels.main, false);
  BuildHeader(*panels.main, kit, menu, opening);
  BuildLeagueCard(*panels.main, kit, menu);
  BuildPanelButtons(*panels.main, kit, menu, opening);
  BuildAccountRow(*panels.main, kit, menu);
  // The button covers 490 to 640 above the bottom edge. The league card ends at 1080 - 175 - 230 =
  // 675, so 35 stay free between them.
  Pressable(kit, *panels.main, "play_online", "بازی آنلاین", ButtonKind::Primary, kBottom, {0, 490},
            {560, 150}, [&menu] { menu.play_online(); });
  BuildMatching(canvas, kit, menu, opening);
  BuildLoadingCover(canvas, kit, menu);
  // The notices at the top centre share this one spot, so two shown together would overlap.
  const Vector2 centre{0, -kMenuNoticeTop};
  menu.null_pl = kit.Notice(canvas, "null_pl", "حریف به بازی نیامد؛ دوباره جستجو کنید", kTop,
                            centre, kNoticeSize);
  menu.server_lost = kit.Notice(canvas, "server_lost", "", kTop, centre, kNoticeSize, true);
  // The text is found under the name the kit gave it, so the lookup has to come before the
  // renaming on the next line.
  menu.server_lost_text = menu.server_lost->FindChild("server_lostText")->GetComponent<Text>();
  menu.server_lost_text->gameObject().name = "server_lost_text";
  menu.tekrari_user = kit.Notice(canvas, "tekrari_user", "این نام کاربری قبلاً گرفته شده است", kTop,
                                 centre, kNoticeSize, true);
  menu.tekrari_user2 = kit.Notice(canvas, "tekrari_user2", "این نام کاربری قبلاً گرفته شده است",
                                  kTop, centre, kNoticeSize, true);
  panels.load =
      kit.Notice(canvas, "load", "حریف پیدا شد! در حال ورود به بازی...", kTop, centre, kNoticeSize);
  // The two corner notices also share one place and size.
  const Vector2 right{-30, -kMenuNoticeTop}, size{580, 90};
  panels.net_error =
      kit.Notice(canvas, "net_error", "ارسال پروفایل نشد؛ دوباره تلاش می‌کنیم", kTopRight,
                 right, size, true);
  panels.duplicateLoginPanel =
      kit.Notice(canvas, "duplicateLoginPanel", "این حساب روی دستگاه دیگری باز شده است", kTopRight,
                 right, size, true);
  return panels;
}

}  // namespace zelvaro
