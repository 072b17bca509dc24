/*
 * Builds the result panel's widgets once, then refreshes them each frame from the view held by the
 * finish component. Data flows one way, from that view to the widgets; the way back is the
 * continue button, which calls Continue, and through it the finish component and `afterContinue`.
 * BuildResultPanel must fill the widget pointers before the first LateUpdate, which uses them
 * without null checks.
 */
#include "matchmaking/ResultPanel.h"

#include "engine/GameObject.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetKit.h"
#include "matchmaking/manager_finish_online2.h"

namespace zelvaro {

namespace {

TextStyle Colored(TextStyle style, Color color) {
  style.color = color;
  return style;
}

// Laughing wins if both flags are set, and neither gives the idle pose. An empty key falls back to
// "tolvar", so with no flags the result is "tolvar_idle".
std::string HeadPose(const std::string& key, bool laughs, bool cries) {
  const std::string& head = key.empty() ? std::string("tolvar") : key;
  return head + (laughs ? "_laugh" : cries ? "_cry" : "_idle");
}

}  // namespace

ResultPanel& BuildResultPanel(const PanelKit& kit, GameObject& parent, manager_finish_online2& finish) {
  GameObject* root = ui::CreateStretched("finish", parent);
  ui::AddImage(*root, kit.look.shade);
  auto* panel = root->AddComponent<ResultPanel>();
  panel->finish = &finish;
  panel->atlas_ = &kit.atlas;
  panel->root_ = root;
  GameObject* box = Box(kit, *root, "ResultBox", {{0.5f, 0.5f}, {0, 0}, {1500, 960}});
  TextStyle banner = kit.look.score;
  // The three banners share one place and size; LateUpdate shows them by the view's flags, which
  // are expected to select one at a time.
  panel->victory_ = &Label(kit, *box, "victory", {{0.5f, 1}, {0, -30}, {900, 130}},
                           Colored(banner, kit.look.notice), TextAnchor::MiddleCenter, "پیروزی")->gameObject();
  panel->loss_ = &Label(kit, *box, "loss", {{0.5f, 1}, {0, -30}, {900, 130}},
                        Colored(banner, kit.look.danger), TextAnchor::MiddleCenter, "شکست")->gameObject();
  panel->draw_ = &Label(kit, *box, "mosavi", {{0.5f, 1}, {0, -30}, {900, 130}},
                        Colored(banner, kit.look.panelText), TextAnchor::MiddleCenter, "مساوی")->gameObject();

  // Me at the start side, the opponent across, the score between.
  GameObject* me = ui::CreateWidget("player1", *box, {1, 1}, {-90, -190}, {300, 330});
  panel->headMine_ = Picture(kit, *me, "HeadAttachment", "tolvar_idle", {{0.5f, 0.5f}, {0, 0}, {300, 330}});
  GameObject* them = ui::CreateWidget("player2", *box, {0, 1}, {90, -190}, {300, 330});
  panel->headTheirs_ = Picture(kit, *them, "HeadAttachment", "tolvar_idle", {{0.5f, 0.5f}, {0, 0}, {300, 330}});
  panel->nameMine_ = Label(kit, *box, "username_player1", {{1, 1}, {-40, -530}, {400, 70}}, kit.look.body);
  panel->nameTheirs_ = Label(kit, *box, "username_player2", {{0, 1}, {40, -530}, {400, 70}}, kit.look.body);
  // My goals stand 120 to the right of the dash and the opponent's 120 to the left, on the same
  // sides as the heads and names.
  panel->goalsMine_ = Label(kit, *box, "goal_player1", {{0.5f, 1}, {120, -250}, {180, 160}}, banner);
  Label(kit, *box, "ScoreDash", {{0.5f, 1}, {0, -250}, {60, 160}}, banner, TextAnchor::MiddleCenter, "-");
  panel->goalsTheirs_ = Label(kit, *box, "goal_player2", {{0.5f, 1}, {-120, -250}, {180, 160}}, banner);

  // The rewards row: league emblem and cups or steps, coins, a chest on a win.
  GameObject* rewards = ui::CreateWidget("Rewards", *box, {0.5f, 0}, {0, 190}, {1400, 180});
  panel->emblem_ = Picture(kit, *rewards, "cup_previw", EmblemSprite(1), {{1, 0.5f}, {-40, 0}, {140, 161}});
  TextStyle cups = kit.look.title;
  cups.outlineWidth = 4;
  cups.outlineColor = kit.look.panelEdge;
  // The "0" stays until the view supplies a text, since LateUpdate leaves this label alone while
  // `add_cups` is empty.
  panel->cups_ = Label(kit, *rewards, "add_cups", {{1, 0.5f}, {-200, 22}, {200, 110}}, cups, TextAnchor::MiddleRight, "0");
  panel->cupsUnit_ = Label(kit, *rewards, "add_cups_unit", {{1, 0.5f}, {-200, -56}, {200, 56}}, kit.look.body,
                           TextAnchor::MiddleRight, "پله");
  Picture(kit, *rewards, "Coin", "coin", {{0.5f, 0.5f}, {120, 0}, {110, 110}});
  panel->coins_ = Label(kit, *rewards, "coin_win", {{0.5f, 0.5f}, {-40, 0}, {180, 110}},
                        Colored(cups, kit.look.coin), TextAnchor::MiddleRight);
  panel->chestBox_ = ui::CreateWidget("parent_chest", *rewards, {0, 0.5f}, {40, 0}, {220, 200});
  panel->chest_ = Picture(kit, *panel->chestBox_, "chest", ChestSprite(1, false), {{0.5f, 0.5f}, {0, 0}, {220, 200}});

  panel->continue_ = PressButton(kit, *box, "ResultContinue", "ادامه", {{0.5f, 0}, {0, 40}, {420, 130}},
                                ButtonKind::Primary, [panel] { panel->Continue(); });
  // Applies the view at once, so a panel whose result is not yet active starts hidden instead of
  // showing its placeholder texts for a frame.
  panel->LateUpdate();
  return *panel;
}

// Asks `continued()` twice: first to ignore a press after the rewards are in, then to learn
// whether this press applied them. If it did not, the button stays usable for another try.
// `afterContinue` comes last, once the button is off, because it starts the way out of the scene.
void ResultPanel::Continue() {
  if (finish == nullptr || finish->continued()) return;
  finish->continue_rult();
  if (!finish->continued()) return;
  continue_->interactable = false;
  if (afterContinue) afterContinue();
}

void ResultPanel::LateUpdate() {
  if (finish == nullptr) return;
  const ResultPanelView& shown = finish->finish;
  const bool active = shown.active;
  // The banner's parent is "ResultBox". That box and the shade image are switched, while `root_`
  // is left as it is, since it carries this behaviour and has to notice when the result becomes
  // active.
  GameObject* box = victory_->parent();
  SetShown(box, active);
  Image* shade = root_->GetComponent<Image>();
  if (shade->enabled() != active) shade->SetEnabled(active);
  // Opens the panel only on the change from hidden to shown; without `wasActive_` the opening
  // would start again in every frame.
  if (active && !wasActive_) OpenPanel(*this, *box);
  wasActive_ = active;
  if (!active) return;
  SetShown(victory_, shown.victory);
  SetShown(loss_, shown.loss);
  SetShown(draw_, shown.mosavi);
  SetText(goalsMine_, shown.goal_player1);
  SetText(goalsTheirs_, shown.goal_player2);
  SetText(nameMine_, shown.username_player1);
  SetText(nameTheirs_, shown.username_player2);
  SetSprite(*atlas_, emblem_, EmblemSprite(shown.cup_previw));
  if (shown.add_cups) SetText(cups_, *shown.add_cups);
  SetTextColor(cups_, shown.add_cupsColor);
  SetText(cupsUnit_, shown.add_cupsAreCups ? "جام" : "پله");
  SetText(coins_, shown.coin_win);
  SetShown(chestBox_, shown.parent_chest);
  // The chest kind is read only when a chest is shown, so a default of 0 never selects a sprite.
  if (shown.parent_chest) SetSprite(*atlas_, chest_, ChestSprite(shown.chest, false));
  // A head named by the final state goes before the one set on the panel; if both are empty,
  // HeadPose supplies its own fallback.
  const std::string& mine = shown.ownHead.empty() ? myHead : shown.ownHead;
  const std::string& theirs = shown.opponentHead.empty() ? opponentHead : shown.opponentHead;
  SetSprite(*atlas_, headMine_, HeadPose(mine, shown.ownHeadLaughs, shown.ownHeadCries));
  // The flags describe my head, so they are passed in swapped order for the opponent: when mine
  // laughs, theirs cries, and the other way round.
  SetSprite(*atlas_, headTheirs_, HeadPose(theirs, shown.ownHeadCries, shown.ownHeadLaughs));
}

}  // namespace zelvaro
