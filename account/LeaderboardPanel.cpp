/*
 * Builds the ranking screen: a list of ten rows and one of five side by side in one frame, driven
 * by a manager_rank on the cover. BuildLeaderboardPanel first adds the TopPlayersManager to the
 * parent, then makes the lists, passes both to manager_rank and finally asks it to refresh. List
 * lays out a title and its rows, and Row makes a single row with empty name and cup texts, left
 * inactive. Positions are fixed at build time; names and cups are filled in later.
 */
#include "account/LeaderboardPanel.h"

#include "account/AccountPanelFrame.h"
#include "account/AccountRules.h"
#include "account/TopPlayersManager.h"
#include "account/manager_rank.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/art/Theme.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetKit.h"
#include "presentation/ScreenKit.h"

namespace zelvaro {
namespace {

constexpr Vector2 kSize{2000, 940};
constexpr float kRowHeight = 60, kRowGap = 6;

// A row: its own picture (the frame colour) and Button; child 0 the position, 1 the cup icon,
// 2 a spacer, 3 the name, 4 the cups.
void Row(const ScreenKit& kit, GameObject& list, const std::string& name, int position, float width, Color color) {
  const ScreenLook& look = kit.look();
  // Position counts from 1 and 90 units are kept for the title: position 1 sits at -90, position 2
  // at -156 and position 10 at -684.
  const float y = -(kRowHeight + kRowGap) * static_cast<float>(position - 1) - 90;
  GameObject* row = ui::CreateWidget(name, list, kTopRight, {0, y}, {width, kRowHeight});
  Image* picture = ui::AddImage(*row, color);
  row->AddComponent<Button>()->targetGraphic = picture;
  kit.Caption(*row, name + "_position", PersianDigits(position), look.button, look.notice, {1, 0.5f}, {-16, 0},
              {70, kRowHeight - 8});
  GameObject* cup = ui::CreateWidget(name + "_cup", *row, {0, 0.5f}, {20, 0}, {54, 54});
  Image* icon = ui::AddImage(*cup, Color::White());
  icon->sprite = row->app().Service<SpriteAtlas>().Get("crown");
  icon->preserveAspect = true;
  // Keeps the icon from catching presses meant for the row's Button.
  icon->raycastTarget = false;
  ui::CreateWidget(name + "_spacer", *row, kMiddle, {0, 0}, {0, 0});
  // The name takes what is left after 330 units for the position, cup icon and cup count: 750 in
  // the list of width 1080, 390 in the one of 720.
  kit.Caption(*row, name + "_name", "", look.body, look.panelText, {1, 0.5f}, {-100, 0}, {width - 330, kRowHeight - 10},
              TextAnchor::MiddleRight);
  kit.Caption(*row, name + "_score", "", look.button, look.coin, {0, 0.5f}, {84, 0}, {130, kRowHeight - 10},
              TextAnchor::MiddleLeft);
  row->SetActive(false);
}

GameObject* List(const ScreenKit& kit, GameObject& box, const std::string& name, const char* title, int rows,
                 Vector2 anchor, Vector2 position, float width, Color rowColor) {
  const ScreenLook& look = kit.look();
  // Height is the title's 90 plus 66 per row: 750 for ten rows, 420 for five. It uses the same
  // constants as the offsets in Row, so the last row stays inside.
  GameObject* list = ui::CreateWidget(name, box, anchor, position, {width, 90 + rows * (kRowHeight + kRowGap)});
  kit.Caption(*list, name + "_title", title, look.button, look.notice, kTopRight, {0, 0}, {width, 80},
              TextAnchor::MiddleRight);
  // The list's name decides the row names: exactly "list_player" gives "rank_row_", any other name
  // gives "league_row_". Renaming the list therefore changes the names its rows are pressed by.
  const std::string row = name == "list_player" ? "rank_row_" : "league_row_";
  for (int r = 1; r <= rows; ++r) Row(kit, *list, row + std::to_string(r), r, width, rowColor);
  return list;
}

}  // namespace

LeaderboardPanelLinks BuildLeaderboardPanel(GameObject& parent, const ScreenKit& kit, setting_profile* profile) {
  const ScreenLook& look = kit.look();
  const Theme& theme = parent.app().Service<Theme>();
  LeaderboardPanelLinks links;
  links.source = parent.AddComponent<TopPlayersManager>();
  PanelFrame frame = BuildPanelFrame(kit, parent, "leaderboard", "جدول برترین‌ها", kSize);
  links.leaderboard = frame.cover;
  Color rowColor = look.panelEdge;
  // The widths 1080 and 720 with a margin of 60 at each side make 1920 of the frame's 2000, which
  // leaves 80 between the lists.
  GameObject* main = List(kit, *frame.box, "list_player", "برترین بازیکنان فصل", 10, kTopRight, {-60, -130}, 1080,
                          rowColor);
  GameObject* league = List(kit, *frame.box, "list_player2", "رده بندی لیگ الماس", 5, {0, 1}, {60, -130}, 720,
                            rowColor);
  auto* rank = frame.cover->AddComponent<manager_rank>();
  rank->_TopPlayersManager = links.source;
  rank->list_player = main;
  rank->list_player2 = league;
  // The loading captions are added after the rows, so in each list the title stays child 0 and row
  // r stays child r.
  rank->loading = &kit.Caption(*main, "rank_loading", "در حال دریافت رده بندی...", look.body, look.panelText, kTop,
                               {0, -300}, {900, 80})->gameObject();
  rank->loading2 = &kit.Caption(*league, "rank_loading2", "در حال دریافت...", look.body, look.panelText, kTop,
                                {0, -200}, {600, 80})->gameObject();
  rank->net_error = kit.Notice(*frame.box, "rank_net_error", "ارتباط با سرور برقرار نشد؛ رده بندی قبلی را می‌بینید",
                               kBottom, {0, 30}, {1200, 84}, true);
  rank->fram_gold = theme.color("notice");
  // Half transparent, so the row's texts remain readable where this colour is used behind them.
  rank->fram_gold.a = 0.45f;
  // The colour the rows were built with, so that manager_rank can return a highlighted row to it.
  rank->rowColor = rowColor;
  rank->_setting_profile = profile;
  // Must come last: the refresh works on the source, lists, indicators and colours assigned above.
  rank->ForceUpdateUI();
  links.rank = rank;
  return links;
}

}  // namespace zelvaro
