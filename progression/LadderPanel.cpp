/*
 * Builds the ladder screen and the gift widget that the crown track shares, then mirrors two view
 * objects into them. MakeGift lays out a gift with its three state marks, and ShowGift later picks
 * the sprite and the mark that fits the state. LateUpdate copies the ladder's view and the recent
 * matches into widgets made once at build time, hiding those that have no data. Claim presses go
 * back to manager_liges with the gift's number.
 */
#include "progression/LadderPanel.h"

#include "engine/GameObject.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetKit.h"
#include "progression/manager_liges.h"
#include "progression/rules/CardCatalogue.h"

namespace zelvaro {

namespace {

// The ladder bar's range: the markers' values run from 0 to league 3's top step.
constexpr float kBarFull = 6775 + 6 * 400;
// Indexed by league number minus 1. The step rows use the first three names, and the fourth
// appears only in the header.
constexpr const char* kLeagueNames[] = {"لیگ برنزی", "لیگ نقره ای", "لیگ طلایی", "لیگ الماس"};

// An Unknown kind, or a value with no case here, ends at the plain badge. There is no default
// label, so compilers that check enum switches can point out a newly added kind.
std::string GiftSprite(const rules::Gift& gift) {
  switch (gift.kind) {
    case rules::GiftKind::Coin: return "coin";
    case rules::GiftKind::Gem: return "gem";
    case rules::GiftKind::Pack: return ChestSprite(gift.packStars, false);
    case rules::GiftKind::EvolutionSeason: return "nordel_idle";
    case rules::GiftKind::Unknown: break;
  }
  return "badge";
}

// Gives the idle sprite of a head key known to the catalogue, or of the evolution head, and an
// empty string for other keys. LateUpdate takes the empty string as the sign to hide the picture.
std::string HeadOfKey(const std::string& key) {
  return rules::HeadIndexOf(key) >= 0 || key == rules::kEvolutionHeadKey ? key + "_idle" : "";
}

}  // namespace

// Sizes follow the spot's width, so one layout serves both screens. For a width of 128 the icon is
// 88 square and starts 12 down, ending at 100, and the label starts at 104; for 200 the icon ends
// at 172 and the label starts at 176. The lock, claimed mark and claim button are all created
// here, and ShowGift decides which one is seen.
GiftWidgets MakeGift(const PanelKit& kit, GameObject& parent, std::string name, Spot spot,
                     std::function<void()> onClaim) {
  GiftWidgets gift;
  gift.root = Box(kit, parent, std::move(name), spot);
  gift.icon = Picture(kit, *gift.root, "Icon", "coin", {{0.5f, 1}, {0, -12}, {spot.size.x - 40, spot.size.x - 40}});
  TextStyle small = kit.look.small;
  gift.label = Label(kit, *gift.root, "Label", {{0.5f, 1}, {0, -spot.size.x + 24}, {spot.size.x - 16, 34}}, small);
  gift.lock = &Fill(*gift.root, "Lock", {{0.5f, 0.5f}, {0, 0}, spot.size}, kit.look.shade)->gameObject();
  Label(kit, *gift.lock, "LockText", {{0.5f, 0}, {0, 14}, {spot.size.x - 16, 40}}, small,
        TextAnchor::MiddleCenter, "قفل");
  TextStyle done = kit.look.body;
  done.color = kit.look.secondary;
  gift.claimed = &Label(kit, *gift.root, "Claimed", {{0.5f, 0}, {0, 12}, {spot.size.x - 16, 44}}, done,
                        TextAnchor::MiddleCenter, "گرفتی")
                      ->gameObject();
  gift.claim = &PressButton(kit, *gift.root, "Claim", "بگیر", {{0.5f, 0}, {0, 8}, {spot.size.x - 16, 60}},
                            ButtonKind::Primary, nullptr)
                    ->gameObject();
  gift.claim->name = gift.root->name;  // the claim is what a thumb presses: it takes the gift's name
  // Must come after the button has copied the name. For "LeagueGift3" the button ends up as
  // "LeagueGift3" and the root as "LeagueGift3View"; in the other order both would carry the
  // suffix.
  gift.root->name += "View";
  // The button was made without a handler, so this subscription is what connects a press to the
  // caller's claim action.
  gift.claim->GetComponent<Button>()->onClick.Subscribe(std::move(onClaim));
  return gift;
}

void ShowGift(const SpriteAtlas& atlas, const GiftWidgets& widgets, const GiftView& gift) {
  // An evolution marker shows the badge until the view reports the evolved head; after that the
  // gift's own kind picks the sprite, as it does for ordinary gifts.
  SetSprite(atlas, widgets.icon, gift.evolutionMarker && !gift.evolvedHead ? "badge" : GiftSprite(gift.gift));
  // The three marks test the same state against different values, so at most one of them is shown.
  SetShown(widgets.lock, gift.state == GiftViewState::Locked);
  SetShown(widgets.claimed, gift.state == GiftViewState::Claimed);
  SetShown(widgets.claim, gift.state == GiftViewState::Claimable);
  SetText(widgets.label, gift.label);
}

LadderPanel& BuildLadderPanel(const PanelKit& kit, GameObject& parent, manager_liges& ladder,
                              manager_maches& matches) {
  GameObject* screen = ui::CreateStretched("LadderScreen", parent);
  auto* panel = screen->AddComponent<LadderPanel>();
  panel->ladder = &ladder;
  panel->matches = &matches;
  panel->atlas_ = &kit.atlas;
  GameObject* box = Box(kit, *screen, "LadderBox", {{0.5f, 0.5f}, {0, 0}, {2160, 1040}});
  panel->emblem_ = Picture(kit, *box, "LeagueEmblem", EmblemSprite(1), {{1, 1}, {-40, -30}, {140, 161}});
  panel->league_ = Label(kit, *box, "LeagueName", {{1, 1}, {-200, -30}, {520, 80}}, kit.look.title,
                         TextAnchor::MiddleRight);
  TextStyle gold = kit.look.body;
  gold.color = kit.look.notice;
  panel->gold_ = Label(kit, *box, "GoldenStepText", {{1, 1}, {-200, -115}, {620, 56}}, gold,
                       TextAnchor::MiddleRight);
  panel->info_ = Label(kit, *box, "LadderInfoText", {{1, 1}, {-40, -200}, {780, 70}}, kit.look.small,
                       TextAnchor::MiddleRight);

  // The ladder: a bar under three rows of seven step markers, league 1 at the right.
  GameObject* steps = ui::CreateWidget("LadderSteps", *box, {1, 1}, {-40, -290}, {1250, 330});
  Image* trough = ui::AddImage(*steps, kit.look.panelEdge);
  trough->raycastTarget = false;
  panel->bar_ = Fill(*steps, "LadderBar", {{1, 0.5f}, {0, 0}, {1250, 330}}, kit.look.secondary);
  panel->bar_->color.a = 0.35f;
  panel->bar_->type = ImageType::Filled;
  panel->bar_->fillOrigin = 1;
  // Row r stands for league r + 1 and column c for step c + 1, so "Step23" is the third step of
  // league 2. Rows are 106 apart: the last starts at -222 and, being 90 tall, ends at -312, inside
  // the 330 of the bar.
  for (int r = 0; r < 3; ++r) {
    Label(kit, *steps, "Row" + std::to_string(r + 1), {{1, 1}, {-8, -10 - r * 106.0f}, {150, 90}},
          kit.look.small, TextAnchor::MiddleRight, kLeagueNames[r]);
    for (int c = 0; c < 7; ++c) {
      panel->markers_[r][c] = Fill(*steps, "Step" + std::to_string(r + 1) + std::to_string(c + 1),
                                   FromRight(c, 130, 90, 18, -10 - r * 106.0f, 170), kit.look.notice);
    }
  }

  Label(kit, *box, "GiftsTitle", {{1, 1}, {-40, -640}, {600, 56}}, kit.look.body, TextAnchor::MiddleRight,
        "جایزه های لیگ");
  for (int n = 0; n < 18; ++n) {
    const int number = n + 1;
    // Two rows of nine: n = 11 is gift 12, in row 1 and column 2, at a height of -700 - 166 =
    // -866.
    const int row = n / 9, column = n % 9;
    panel->gifts_[n] = MakeGift(kit, *box, "LeagueGift" + std::to_string(number),
                                FromRight(column, 128, 156, 10, -700 - row * 166.0f, 40),
                                [panel, number] {
                                  manager_liges& l = *panel->ladder;
                                  // A gift number beyond the list passes an empty kind, and the
                                  // call is still made, unlike on the crown track, where such a
                                  // press is dropped.
                                  const std::string kind = number <= static_cast<int>(l.list_gifts.size())
                                                               ? l.list_gifts[number - 1] : "";
                                  l.set_button_climb(kind, number);
                                });
  }

  // The last five matches at the far side.
  GameObject* list = Box(kit, *box, "RecentMatches", {{0, 1}, {40, -30}, {780, 980}});
  Label(kit, *list, "RecentTitle", {{1, 1}, {-30, -20}, {700, 70}}, kit.look.title, TextAnchor::MiddleRight,
        "بازی های اخیر");
  for (int i = 0; i < 5; ++i) {
    LadderPanel::Row& row = panel->rows_[i];
    // Rows are 160 tall and 170 apart, so the fifth runs from -790 to -950 within the 980 high
    // box.
    row.root = ui::CreateWidget("MatchRow" + std::to_string(i + 1), *list, {0.5f, 1},
                                {0, -110 - i * 170.0f}, {720, 160});
    ui::AddImage(*row.root, kit.look.panelEdge)->raycastTarget = false;
    // The score reads "mine - theirs" as digits do, left to right: my side is the left one.
    row.myHead = Picture(kit, *row.root, "MyHead", "tolvar_idle", {{0, 0.5f}, {10, 0}, {120, 132}});
    row.me = Label(kit, *row.root, "MyName", {{0, 1}, {140, -10}, {200, 50}}, kit.look.small,
                   TextAnchor::MiddleLeft);
    row.result = Label(kit, *row.root, "Result", {{0.5f, 1}, {0, -10}, {200, 56}}, kit.look.body);
    row.score = Label(kit, *row.root, "Score", {{0.5f, 0}, {0, 14}, {200, 80}}, kit.look.title);
    row.opponent = Label(kit, *row.root, "OpponentName", {{1, 1}, {-140, -10}, {200, 50}}, kit.look.small,
                         TextAnchor::MiddleRight);
    row.opponentHead = Picture(kit, *row.root, "OpponentHead", "tolvar_idle", {{1, 0.5f}, {-10, 0}, {120, 132}});
  }
  // Replaces the placeholder emblem and heads with the view's own before the panel is returned.
  panel->LateUpdate();
  return *panel;
}

void LadderPanel::Open() { OpenPanel(*this, gameObject()); }

void LadderPanel::LateUpdate() {
  if (ladder == nullptr) return;
  const LadderScreenView& view = ladder->view;
  // The number indexes kLeagueNames below, so a value outside 1 to 4, such as 0 or 5, falls back
  // to league 1.
  const int league = view.league >= 1 && view.league <= 4 ? view.league : 1;
  SetSprite(*atlas_, emblem_, EmblemSprite(league));
  SetText(league_, kLeagueNames[league - 1]);
  SetText(gold_, view.goldText);
  SetText(info_, view.infoText);
  // No bar value means full. Otherwise it is a share of 9175, so 4587.5 gives 0.5, and values past
  // the top step stay at 1.
  const float amount = view.bar ? std::min(*view.bar / kBarFull, 1.0f) : 1.0f;
  if (bar_->fillAmount != amount) bar_->fillAmount = amount;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 7; ++c) SetShown(&markers_[r][c]->gameObject(), view.markers[r][c]);
  }
  for (int n = 0; n < 18; ++n) ShowGift(*atlas_, gifts_[n], view.gifts[n]);
  // Gives the reference below an empty list to bind to when there is no matches object; the five
  // rows are then hidden.
  static const std::vector<MatchRowView> kNone;
  const std::vector<MatchRowView>& shown = matches != nullptr ? matches->shown : kNone;
  for (int i = 0; i < 5; ++i) {
    const bool has = i < static_cast<int>(shown.size());
    SetShown(rows_[i].root, has);
    // A hidden row keeps its old texts and sprites, and they are overwritten when a match fills
    // the row again.
    if (!has) continue;
    const MatchRowView& row = shown[i];
    SetText(rows_[i].result, row.result);
    SetTextColor(rows_[i].result, row.resultColor);
    SetText(rows_[i].score, row.score);
    SetText(rows_[i].me, row.myName);
    SetText(rows_[i].opponent, row.opponentName);
    const std::string mine = HeadOfKey(row.myHead), theirs = HeadOfKey(row.opponentHead);
    // The picture is hidden when its key gave no sprite name, so a placeholder or the previous
    // match's head does not stay visible beside the new names.
    SetShown(&rows_[i].myHead->gameObject(), !mine.empty());
    SetSprite(*atlas_, rows_[i].myHead, mine);
    SetShown(&rows_[i].opponentHead->gameObject(), !theirs.empty());
    SetSprite(*atlas_, rows_[i].opponentHead, theirs);
  }
}

}  // namespace zelvaro
