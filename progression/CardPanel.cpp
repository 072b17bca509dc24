/*
 * Builds the card screen's widget tree once and then redraws it from the card component's view on
 * each LateUpdate. Data flows one way, from the view to the widgets; a press calls the component
 * or clears a flag in the view, and the next LateUpdate shows the result. The grids have a fixed
 * set of slots that are shown or hidden as the card counts change. The three overlays each
 * remember whether they were active on the last pass, so that their opening motion starts once per
 * opening.
 */
#include "progression/CardPanel.h"

#include "engine/GameObject.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetKit.h"
#include "progression/manager_players2.h"

namespace zelvaro {

namespace {

// The slot keeps the card face's 220 by 300 shape: 200 * 300 / 220 is about 273.
constexpr float kSlotWidth = 200, kSlotHeight = 273, kSlotGap = 16, kTitleRow = 64;
constexpr int kColumns = 7;

// The result points into slot, so slot must outlive its use. The initializers follow the order of
// CardFaceFields, while CardSlotView declares jump before shoot; swapping two of these strings
// would still compile and show the wrong stat.
CardFaceFields FieldsOf(const CardSlotView& slot) {
  return {slot.frameIndex, slot.head,  &slot.name,      &slot.shoot,        &slot.speed,
          &slot.jump,      &slot.levelText, slot.bar.active ? &slot.bar : nullptr,
          slot.maxLevelMarker};
}

// The spot of grid cell i below a title row at y.
Spot Cell(int i, float y) {
  // Cells fill row by row, seven to a row. Cell 9 is row 1, column 2, and with y at 0 its row
  // starts at -64 - 289 = -353.
  const int row = i / kColumns, column = i % kColumns;
  return FromRight(column, kSlotWidth, kSlotHeight, kSlotGap,
                   y - kTitleRow - static_cast<float>(row) * (kSlotHeight + kSlotGap));
}

// Returns the box, not the shade around it. The Show methods reach the shade through the box's
// parent and switch that, so the box must stay its direct child.
GameObject* Overlay(const PanelKit& kit, GameObject& parent, const char* name, Vector2 size) {
  GameObject* shade = ui::CreateStretched(std::string(name) + "Shade", parent);
  ui::AddImage(*shade, kit.look.shade);  // takes the presses meant for what lies under
  GameObject* box = Box(kit, *shade, name, {{0.5f, 0.5f}, {0, 0}, size});
  return box;
}

}  // namespace

// The button callbacks hold the raw panel pointer, which works because the buttons are descendants
// of the object that carries the panel. The panel keeps pointers to cards and to the kit's atlas
// too, so both must outlive it.
CardPanel& BuildCardPanel(const PanelKit& kit, GameObject& parent, manager_players2& cards) {
  GameObject* screen = ui::CreateStretched("CardScreen", parent);
  auto* panel = screen->AddComponent<CardPanel>();
  panel->cards = &cards;
  panel->atlas_ = &kit.atlas;
  GameObject* box = Box(kit, *screen, "CardScreenBox", {{0.5f, 0.5f}, {0, 0}, {2160, 1040}});
  Label(kit, *box, "CardScreenTitle", {{1, 1}, {-48, -24}, {600, 80}}, kit.look.title,
        TextAnchor::MiddleRight, "کارت ها");
  GameObject* badge = &Picture(kit, *box, "CardReadyBadge", "badge", {{1, 1}, {-660, -34}, {60, 60}})
                           ->gameObject();
  panel->badge_ = Label(kit, *badge, "Count", {{0.5f, 0.5f}, {0, 0}, {56, 56}}, kit.look.small);

  // The selected card at the start side, large.
  Label(kit, *box, "SelectedTitle", {{1, 1}, {-48, -120}, {420, 56}}, kit.look.body,
        TextAnchor::MiddleCenter, "کارت انتخاب شده");
  panel->selected_ = MakeCardFace(kit, *box, "CardSelected", {{1, 1}, {-48, -190}, {420, 573}});
  // The key is read from the view at the press, not captured here, because the selected card
  // changes after the tree is built.
  MakePressable(*panel->selected_.root, [panel] {
    panel->cards->setting_info_player_onlocked(panel->cards->view.selected.cardKey);
  });

  // Both grids in one vertical scroll view.
  GameObject* view = ui::CreateWidget("CardGrids", *box, {1, 1}, {-520, -110}, {1600, 900});
  ui::AddImage(*view, Color{0, 0, 0, 0.15f});
  view->AddComponent<RectMask>();
  auto* scroll = view->AddComponent<ScrollRect>();
  // The width holds seven cards of 200 and six gaps of 16, which is 1496. The height is only a
  // starting value; ShowGrids replaces it on its first pass.
  GameObject* content = ui::CreateWidget("Content", *view, {1, 1}, {-20, 0}, {1520, 2400});
  scroll->content = &RectTransform::Of(*content);
  panel->content_ = content;
  Label(kit, *content, "UnlockedTitle", {{1, 1}, {0, -4}, {1520, 56}}, kit.look.body,
        TextAnchor::MiddleRight, "کارت های باز");
  panel->lockedTitle_ = &Label(kit, *content, "LockedTitle", {{1, 1}, {0, -4}, {1520, 56}},
                               kit.look.body, TextAnchor::MiddleRight, "کارت های قفل")
                             ->gameObject();
  for (int i = 0; i < CardPanel::kGridSlots; ++i) {
    const std::string number = std::to_string(i + 1);
    panel->unlocked_[i] = MakeCardFace(kit, *content, "UnlockedCard" + number, Cell(i, 0));
    // A slot is shown only while i is below the grid's size, so at(i) finds its card; an index
    // past the end would throw instead of reading stray memory.
    MakePressable(*panel->unlocked_[i].root, [panel, i] {
      panel->cards->setting_info_player_onlocked(panel->cards->view.unlockedGrid.at(i).cardKey);
    });
    // Locked cards start on the same cells as the unlocked ones. ShowGrids moves them below once
    // it knows how many unlocked rows there are.
    panel->locked_[i] = MakeCardFace(kit, *content, "LockedCard" + number, Cell(i, 0));
    MakePressable(*panel->locked_[i].root, [panel, i] {
      panel->cards->setting_info_player_locked(panel->cards->view.lockedGrid.at(i).cardKey);
    });
  }

  // The information panel of a card.
  CardPanel::Info& info = panel->info_;
  info.root = Overlay(kit, *screen, "CardInfo", {1300, 900});
  GameObject& in = *info.root;
  info.face = MakeCardFace(kit, in, "CardInfoFace", {{1, 1}, {-60, -60}, {400, 545}});
  info.name = Label(kit, in, "CardInfoName", {{1, 1}, {-500, -50}, {720, 80}}, kit.look.title,
                    TextAnchor::MiddleRight);
  info.rarity = Label(kit, in, "CardInfoRarity", {{1, 1}, {-500, -135}, {340, 50}}, kit.look.body,
                      TextAnchor::MiddleRight);
  info.level = Label(kit, in, "CardInfoLevel", {{1, 1}, {-860, -135}, {360, 50}}, kit.look.body,
                     TextAnchor::MiddleRight);
  TextStyle wrapped = kit.look.small;
  info.evolution = Label(kit, in, "CardInfoEvolutionText", {{1, 1}, {-500, -200}, {720, 150}},
                         wrapped, TextAnchor::UpperRight);
  info.status = Label(kit, in, "CardInfoEvolutionStatus", {{1, 1}, {-500, -370}, {340, 60}},
                      kit.look.body, TextAnchor::MiddleRight);
  // The caption starts empty because it depends on the card; ShowInfo writes it while the panel is
  // open.
  Button* evolution = PressButton(kit, in, "CardEvolutionSwitch", "", {{1, 1}, {-880, -365}, {340, 80}},
                                  ButtonKind::Secondary, [panel] {
                                    const CardInfoView& shown = panel->cards->view.info;
                                    panel->cards->set_evolution_card(shown.evolutionSwitchOffon,
                                                                     shown.cardKey);
                                  });
  info.switchButton = &evolution->gameObject();
  // Relies on the button having a child called "Label" that carries a Text; neither lookup is
  // checked, so a renamed child would crash here.
  info.switchLabel = info.switchButton->FindChild("Label")->GetComponent<Text>();
  info.selectButton = &PressButton(kit, in, "CardSelectButton", "انتخاب", {{1, 0}, {-60, 60}, {400, 110}},
                                   ButtonKind::Secondary,
                                   [panel] { panel->cards->select_player(panel->cards->view.info.cardKey); })
                           ->gameObject();
  // The bar and the upgrade button are children of this area, so hiding it hides them whatever
  // their own flags say.
  info.upgradeArea = ui::CreateWidget("CardUpgradeArea", in, {1, 0}, {-500, 60}, {740, 300});
  info.bar = MakeBar(kit, *info.upgradeArea, "CardInfoBar", {{1, 1}, {0, -20}, {740, 50}});
  Button* upgrade = PressButton(kit, *info.upgradeArea, "CardUpgradeButton", "ارتقا",
                                {{1, 0}, {0, 0}, {420, 120}}, ButtonKind::Primary, [panel] {
                                  // The view decides what an upgrade press means. With
                                  // UpgradeAction::None the press does nothing.
                                  const CardInfoView& shown = panel->cards->view.info;
                                  if (shown.upgradeAction == UpgradeAction::LevelUp) {
                                    panel->cards->level_up_player(shown.cardKey);
                                  } else if (shown.upgradeAction == UpgradeAction::NoLevelUp) {
                                    panel->cards->no_level_up(shown.cardKey);
                                  }
                                });
  info.upgradeButton = &upgrade->gameObject();
  // Moves the caption to the right side to make room for the coin and the price. The coin starts
  // at 24 and is 64 wide, ending at 88, and the price starts at 96.
  RectTransform::Of(*info.upgradeButton->FindChild("Label")).Place({1, 0.55f}, {-20, 0}, {180, 90});
  Picture(kit, *info.upgradeButton, "Coin", "coin", {{0, 0.55f}, {24, 0}, {64, 64}});
  TextStyle price = kit.look.button;
  price.outlineWidth = 3;
  price.outlineColor = kit.look.panelEdge;
  info.price = Label(kit, *info.upgradeButton, "Price", {{0, 0.55f}, {96, 0}, {110, 80}}, price,
                     TextAnchor::MiddleLeft);
  info.maxLevel = &Label(kit, in, "CardInfoMaxLevel", {{1, 0}, {-500, 120}, {740, 80}}, kit.look.title,
                         TextAnchor::MiddleCenter, "حداکثر سطح")
                       ->gameObject();
  // Closing only clears the flag. The next LateUpdate hides the overlay and resets wasActive, so a
  // later opening plays its motion again.
  PressButton(kit, in, "CardInfoClose", "بستن", {{0, 0}, {60, 60}, {240, 110}}, ButtonKind::Secondary,
              [panel] { panel->cards->view.info.active = false; });

  // Buying an upgrade's missing coins with gems.
  CardPanel::TopUp& topUp = panel->topUp_;
  topUp.root = Overlay(kit, *screen, "CardTopUp", {900, 520});
  Label(kit, *topUp.root, "CardTopUpTitle", {{0.5f, 1}, {0, -40}, {800, 80}}, kit.look.title,
        TextAnchor::MiddleCenter, "سکه کافی نداری");
  Picture(kit, *topUp.root, "Gem", "gem", {{0.5f, 0.5f}, {90, 20}, {110, 110}});
  TextStyle big = kit.look.title;
  topUp.price = Label(kit, *topUp.root, "CardTopUpPrice", {{0.5f, 0.5f}, {-60, 20}, {180, 100}}, big);
  PressButton(kit, *topUp.root, "CardTopUpBuy", "خرید سکه", {{1, 0}, {-60, 50}, {380, 120}},
              ButtonKind::Primary, [panel] {
                const TopUpDialogView& shown = panel->cards->view.topUp;
                // Only BuyGoldByGem spends gems here; any other action, None included, goes to the
                // shop call.
                if (shown.action == TopUpAction::BuyGoldByGem) {
                  panel->cards->buy_gold_by_gem(shown.cardKey, shown.gems);
                } else {
                  panel->cards->buy_gem_shop();
                }
              });
  PressButton(kit, *topUp.root, "CardTopUpClose", "بستن", {{0, 0}, {60, 50}, {300, 120}},
              ButtonKind::Secondary, [panel] { panel->cards->view.topUp.active = false; });

  // The level-up panel of the card just upgraded.
  CardPanel::LevelUp& up = panel->levelUp_;
  up.root = Overlay(kit, *screen, "CardLevelUp", {1100, 760});
  up.face = MakeCardFace(kit, *up.root, "CardLevelUpFace", {{1, 1}, {-60, -60}, {400, 545}});
  Label(kit, *up.root, "CardLevelUpTitle", {{1, 1}, {-500, -50}, {540, 90}}, kit.look.title,
        TextAnchor::MiddleRight, "ارتقا یافت!");
  up.level = Label(kit, *up.root, "CardLevelUpLevel", {{1, 1}, {-500, -150}, {540, 60}}, kit.look.body,
                   TextAnchor::MiddleRight);
  const char* captions[] = {"شوت", "سرعت", "پرش"};
  // Addresses of the panel's fields, so the loop can fill them. The order must match captions:
  // shoot, speed, jump, at y -240, -320 and -400.
  Text** gains[] = {&up.shootGain, &up.speedGain, &up.jumpGain};
  for (int i = 0; i < 3; ++i) {
    const float y = -240 - static_cast<float>(i) * 80;
    Label(kit, *up.root, std::string("GainCaption") + std::to_string(i), {{1, 1}, {-500, y}, {200, 64}},
          kit.look.body, TextAnchor::MiddleRight, captions[i]);
    TextStyle gain = kit.look.title;
    gain.color = kit.look.notice;
    *gains[i] = Label(kit, *up.root, std::string("Gain") + std::to_string(i),
                      {{1, 1}, {-720, y}, {200, 64}}, gain, TextAnchor::MiddleRight);
  }
  PressButton(kit, *up.root, "CardLevelUpClose", "ادامه", {{0, 0}, {60, 60}, {320, 120}},
              ButtonKind::Primary, [panel] { panel->cards->view.levelUp.active = false; });

  // Fills the widgets and hides the inactive overlays right away instead of at the first frame's
  // pass. It has to come last, since it uses the widget pointers set above without checking them.
  panel->LateUpdate();
  return *panel;
}

void CardPanel::Open() { OpenPanel(*this, gameObject()); }

// Does nothing until cards is set, which happens only after the component has been added to its
// object.
void CardPanel::LateUpdate() {
  if (cards == nullptr) return;
  const CardScreenView& view = cards->view;
  ShowCardFace(*atlas_, selected_, FieldsOf(view.selected));
  SetShown(selected_.root, view.selected.active);
  SetShown(badge_->gameObject().parent(), view.badge.active);
  SetText(badge_, view.badge.text);
  ShowGrids();
  ShowInfo();
  ShowTopUp();
  ShowLevelUp();
  // The request stays in the view while no openShop is set. It is cleared before the call, so one
  // request opens the shop once even if the callback leads back here.
  if (view.shopPanel && openShop) {
    cards->view.shopPanel = false;
    openShop();
  }
}

void CardPanel::ShowGrids() {
  const CardScreenView& view = cards->view;
  // The slots are fixed, so a longer list is cut: of 25 cards the first 21 are drawn. The cap also
  // keeps the loop inside both arrays.
  const int unlocked = std::min<int>(static_cast<int>(view.unlockedGrid.size()), kGridSlots);
  const int locked = std::min<int>(static_cast<int>(view.lockedGrid.size()), kGridSlots);
  for (int i = 0; i < kGridSlots; ++i) {
    SetShown(unlocked_[i].root, i < unlocked);
    if (i < unlocked) ShowCardFace(*atlas_, unlocked_[i], FieldsOf(view.unlockedGrid[i]));
    SetShown(locked_[i].root, i < locked);
    if (i < locked) ShowCardFace(*atlas_, locked_[i], FieldsOf(view.lockedGrid[i]));
  }
  // The locked grid starts below the rows the unlocked grid shows.
  auto rows = [](int cards) { return static_cast<float>((cards + kColumns - 1) / kColumns); };
  // Rows round up, so 0 cards need 0 rows, 7 need 1 and 8 need 2. With 8 unlocked cards the locked
  // part starts at -(64 + 2 * 289 + 24) = -666, where 24 is the space between the grids.
  const float lockedTop = -(kTitleRow + rows(unlocked) * (kSlotHeight + kSlotGap) + 24);
  RectTransform& title = RectTransform::Of(*lockedTitle_);
  // The title's own position serves as the record of the last layout, so the cells move only when
  // the unlocked row count changes: 8 and 14 cards both give -666. The title is built at -4 and
  // the highest possible target is -92, so the first pass does lay out.
  if (title.anchoredPosition.y != lockedTop - 4) {
    title.anchoredPosition.y = lockedTop - 4;
    for (int i = 0; i < kGridSlots; ++i) {
      RectTransform::Of(*locked_[i].root).anchoredPosition = Cell(i, lockedTop).position;
    }
    // lockedTop is negative, so negating it gives the height used above the locked part. With -666
    // and 21 locked cards the content is 666 + 64 + 3 * 289 = 1597 high.
    RectTransform::Of(*content_).sizeDelta.y =
        -lockedTop + kTitleRow + rows(locked) * (kSlotHeight + kSlotGap);
  }
}

void CardPanel::ShowInfo() {
  const CardInfoView& shown = cards->view.info;
  GameObject* shade = info_.root->parent();
  SetShown(shade, shown.active);
  // Compares with the last pass so the motion starts on the change from hidden to shown, not on
  // every frame. wasActive must be updated before the early return below, or a closing would go
  // unnoticed and the next opening would have no motion.
  if (shown.active && !info_.wasActive) OpenPanel(*this, *info_.root);
  info_.wasActive = shown.active;
  if (!shown.active) return;
  // The face gets no level and no bar because this panel has its own widgets for both, info_.level
  // and info_.bar.
  const std::string noLevel;
  ShowCardFace(*atlas_, info_.face,
               {shown.frameIndex, shown.head, &shown.name, &shown.shoot, &shown.speed, &shown.jump,
                &noLevel, nullptr, false});
  SetText(info_.name, shown.name);
  SetText(info_.rarity, shown.rarityText);
  SetText(info_.evolution, shown.evolutionText);
  SetText(info_.level, shown.levelText);
  SetText(info_.status, shown.evolutionStatus);
  // Locked and unlocked cards share this panel. The status, select button, upgrade area and
  // top-level marker also need unlockedPanel, so a leftover flag cannot show them for a locked
  // card.
  SetShown(&info_.status->gameObject(), shown.unlockedPanel);
  SetShown(info_.switchButton, shown.evolutionSwitchActive);
  SetText(info_.switchLabel, shown.evolutionSwitchLabel);
  SetShown(info_.selectButton, shown.unlockedPanel && shown.selectButtonActive);
  SetShown(info_.upgradeArea, shown.unlockedPanel && shown.upgradeAreaActive);
  ShowBar(info_.bar, shown.bar);
  SetShown(info_.upgradeButton, shown.upgradeButtonActive);
  SetText(info_.price, shown.upgradePrice.text);
  SetTextColor(info_.price, shown.upgradePrice.color);
  SetShown(info_.maxLevel, shown.unlockedPanel && shown.maxLevelMarker);
}

// Follows the same open and close steps as ShowInfo but has no early return, so the price is
// written even while the dialog is hidden.
void CardPanel::ShowTopUp() {
  const TopUpDialogView& shown = cards->view.topUp;
  SetShown(topUp_.root->parent(), shown.active);
  if (shown.active && !topUp_.wasActive) OpenPanel(*this, *topUp_.root);
  topUp_.wasActive = shown.active;
  SetText(topUp_.price, shown.price.text);
  SetTextColor(topUp_.price, shown.price.color);
}

void CardPanel::ShowLevelUp() {
  const CardLevelUpView& shown = cards->view.levelUp;
  SetShown(levelUp_.root->parent(), shown.active);
  if (shown.active && !levelUp_.wasActive) OpenPanel(*this, *levelUp_.root);
  levelUp_.wasActive = shown.active;
  if (!shown.active) return;
  const std::string noLevel;
  // Unlike the information panel, this one has no bar of its own, so the card face draws it. The
  // level is left off the face because levelUp_.level shows it.
  ShowCardFace(*atlas_, levelUp_.face,
               {shown.frameIndex, shown.head, &shown.name, &shown.shoot, &shown.speed, &shown.jump,
                &noLevel, &shown.bar, false});
  SetText(levelUp_.level, shown.levelText);
  SetText(levelUp_.shootGain, shown.shootGain);
  SetText(levelUp_.speedGain, shown.speedGain);
  SetText(levelUp_.jumpGain, shown.jumpGain);
}

}  // namespace zelvaro
