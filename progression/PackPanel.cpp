/*
 * Builds the pack screen's widget tree once and then redraws it by polling. BuildPackPanel keeps
 * pointers to the widgets in the panel; from then on LateUpdate reads manager_packs' view and
 * writes it into them. Presses travel the other way: callbacks call manager_packs or clear a flag
 * in its view, and the result shows at the next LateUpdate. Callbacks hold the panel pointer and
 * read panel->packs when pressed, so both must still be alive then.
 */
#include "progression/PackPanel.h"

#include "engine/GameObject.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetKit.h"
#include "progression/manager_packs.h"

namespace zelvaro {

namespace {

// The row is sized to hold four slots exactly: 4 * 360 + 3 * 30 = 1530.
constexpr float kSlotWidth = 360, kSlotHeight = 420, kSlotGap = 30;

// Borrows rather than copies: the name and bar pointers lead into card, so the result is good only
// while that card stays in place. A card whose bar is inactive gets a null bar.
CardFaceFields FieldsOf(const RevealedCard& card) {
  return {card.frameIndex, card.head, &card.name, nullptr, nullptr, nullptr, nullptr,
          card.bar.active ? &card.bar : nullptr, card.maxLevelMarker};
}

// Returns the box, whose parent is the full-screen shade. ShowDialog hides the pair through
// root->parent(), and the opening motion scales the box alone while the shade keeps its size.
GameObject* Overlay(const PanelKit& kit, GameObject& parent, const char* name, Vector2 size) {
  GameObject* shade = ui::CreateStretched(std::string(name) + "Shade", parent);
  ui::AddImage(*shade, kit.look.shade);
  return Box(kit, *shade, name, {{0.5f, 0.5f}, {0, 0}, size});
}

TextStyle Colored(TextStyle style, Color color) {
  style.color = color;
  return style;
}

}  // namespace

PackPanel& BuildPackPanel(const PanelKit& kit, GameObject& parent, manager_packs& packs) {
  GameObject* screen = ui::CreateStretched("PackScreen", parent);
  auto* panel = screen->AddComponent<PackPanel>();
  panel->packs = &packs;
  panel->atlas_ = &kit.atlas;
  GameObject* row = ui::CreateWidget("PackSlots", *screen, {0.5f, 0}, {0, 40},
                                     {4 * kSlotWidth + 3 * kSlotGap, kSlotHeight});
  for (int i = 0; i < 4; ++i) {
    PackPanel::Slot& slot = panel->slots_[i];
    // Presses are numbered from 1 while slots_ is indexed from 0. The lambda captures number by
    // value because the loop has ended by the time of a press.
    const int number = i + 1;
    slot.root = Box(kit, *row, "PackSlot" + std::to_string(number),
                    FromRight(i, kSlotWidth, kSlotHeight, kSlotGap, 0));
    MakePressable(*slot.root, [panel, number] { panel->packs->press_slot(number); });
    slot.chest = Picture(kit, *slot.root, "Chest", ChestSprite(1, false), {{0.5f, 1}, {0, -128}, {220, 200}});
    TextStyle title = kit.look.body;
    title.lineSpacing = 0.85f;
    slot.title = Label(kit, *slot.root, "Title", {{0.5f, 1}, {0, -12}, {320, 116}}, title);
    // Status, Ready and Queued share this strip at the slot's bottom and are switched
    // independently, so the view should fill just one of them at a time.
    slot.status = Label(kit, *slot.root, "Status", {{0.5f, 0}, {0, 24}, {330, 80}}, kit.look.small);
    slot.empty = Label(kit, *slot.root, "Empty", {{0.5f, 0.5f}, {0, 0}, {320, 80}},
                       Colored(kit.look.body, kit.look.panelText), TextAnchor::MiddleCenter, "جای خالی");
    slot.ready = &Label(kit, *slot.root, "Ready", {{0.5f, 0}, {0, 24}, {330, 80}},
                        Colored(kit.look.button, kit.look.notice), TextAnchor::MiddleCenter, "آماده!")
                      ->gameObject();
    slot.queued = &Label(kit, *slot.root, "Queued", {{0.5f, 0}, {0, 24}, {330, 80}},
                         Colored(kit.look.body, kit.look.secondary), TextAnchor::MiddleCenter, "در صف")
                       ->gameObject();
  }

  PackPanel::Dialog& dialog = panel->dialog_;
  dialog.root = Overlay(kit, *screen, "PackDialog", {1200, 760});
  GameObject& in = *dialog.root;
  dialog.title = Label(kit, in, "PackDialogTitle", {{0.5f, 1}, {0, -40}, {1000, 90}}, kit.look.title);
  dialog.chest = Picture(kit, in, "PackDialogChest", ChestSprite(1, false), {{1, 1}, {-80, -150}, {330, 300}});
  // The icon spans 460 to 532 from the dialog's right edge and the text starts at 550, which
  // leaves a gap of 18.
  auto line = [&](const char* name, const char* icon, float y) {
    Picture(kit, in, std::string(name) + "Icon", icon, {{1, 1}, {-460, y}, {72, 72}});
    return Label(kit, in, name, {{1, 1}, {-550, y}, {540, 72}}, kit.look.body, TextAnchor::MiddleRight);
  };
  dialog.coins = line("PackDialogCoins", "coin", -160);
  dialog.cards = line("PackDialogCards", "card_frame_common", -250);
  dialog.time = Label(kit, in, "PackDialogTime", {{1, 1}, {-460, -340}, {620, 72}}, kit.look.body,
                      TextAnchor::MiddleRight);
  // The label is empty here because ShowDialog writes it from the view. The callback reads
  // mainAction at the press, so one button serves both the timer and the gem price, and None does
  // nothing.
  Button* main = PressButton(kit, in, "PackDialogMain", "", {{1, 0}, {-80, 60}, {420, 130}},
                             ButtonKind::Primary, [panel] {
                               manager_packs& p = *panel->packs;
                               const PackDialogView& shown = p.view.dialog;
                               if (shown.mainAction == DialogMainAction::StartTimer) {
                                 p.close_open_chest(shown.chestNumber, shown.timerSeconds);
                               } else if (shown.mainAction == DialogMainAction::OpenByGem) {
                                 p.open_chest_by_gem(shown.chestNumber, shown.price);
                               }
                             });
  // PressButton names its text child "Label", and this lookup depends on that name.
  dialog.main = main->gameObject().FindChild("Label")->GetComponent<Text>();
  dialog.main->style.outlineWidth = 3;
  dialog.main->style.outlineColor = kit.look.panelEdge;
  dialog.gemIcon = &Picture(kit, main->gameObject(), "Gem", "gem", {{0, 0.55f}, {30, 0}, {70, 70}})
                        ->gameObject();
  Button* queue = PressButton(kit, in, "PackDialogQueue", "", {{1, 0}, {-540, 60}, {340, 130}},
                              ButtonKind::Secondary, [panel] {
                                manager_packs& p = *panel->packs;
                                if (p.view.dialog.queueAction == DialogQueueAction::Queue) {
                                  p.insaf_gozashtan();
                                } else if (p.view.dialog.queueAction == DialogQueueAction::OpenShop) {
                                  p.openshop();
                                }
                              });
  dialog.queueButton = &queue->gameObject();
  dialog.queueLabel = dialog.queueButton->FindChild("Label")->GetComponent<Text>();
  dialog.hint = Label(kit, in, "PackDialogHint", {{1, 0}, {-80, 210}, {1040, 110}}, kit.look.small,
                      TextAnchor::MiddleRight);
  // Closing just clears the view's flag; the next ShowDialog hides the shade with the box and
  // resets wasActive, so a later opening plays the motion again.
  PressButton(kit, in, "PackDialogClose", "بستن", {{0, 0}, {60, 60}, {220, 130}}, ButtonKind::Secondary,
              [panel] { panel->packs->view.dialog.active = false; });

  // The opening: one tap on the whole view per reveal step, then the summary.
  PackPanel::Opening& opening = panel->opening_;
  opening.root = ui::CreateStretched("PackOpeningTap", *screen);
  // The image comes before MakePressable, which reuses it as the press area. In the other order
  // MakePressable would first add a transparent image of its own.
  ui::AddImage(*opening.root, kit.look.shade);
  MakePressable(*opening.root, [panel] { panel->packs->openning_on_chest(); });
  GameObject& view = *opening.root;
  opening.chest = Picture(kit, view, "OpeningChest", ChestSprite(1, false), {{0.5f, 0}, {0, 60}, {440, 400}});
  // ShowOpening reaches this badge as the counter's parent, so the counter text has to stay its
  // direct child.
  GameObject* counter = &Picture(kit, view, "OpeningCounterBadge", "badge", {{0.5f, 0}, {200, 400}, {110, 110}})
                             ->gameObject();
  opening.counter = Label(kit, *counter, "OpeningCounter", {{0.5f, 0.5f}, {0, 0}, {100, 100}}, kit.look.title);
  opening.card = MakeCardFace(kit, view, "OpeningCard", {{0.5f, 1}, {0, -60}, {330, 450}});
  opening.points = Label(kit, view, "OpeningPoints", {{0.5f, 1}, {-300, -200}, {220, 110}},
                         Colored(kit.look.title, kit.look.notice));
  opening.coinsRow = ui::CreateWidget("OpeningCoins", view, {0.5f, 1}, {320, -200}, {300, 110});
  Picture(kit, *opening.coinsRow, "Coin", "coin", {{1, 0.5f}, {0, 0}, {100, 100}});
  opening.coins = Label(kit, *opening.coinsRow, "Value", {{1, 0.5f}, {-110, 0}, {190, 100}},
                        Colored(kit.look.title, kit.look.coin), TextAnchor::MiddleRight);
  opening.gemsRow = ui::CreateWidget("OpeningGems", view, {0.5f, 1}, {320, -330}, {300, 110});
  Picture(kit, *opening.gemsRow, "Gem", "gem", {{1, 0.5f}, {0, 0}, {100, 100}});
  opening.gems = Label(kit, *opening.gemsRow, "Value", {{1, 0.5f}, {-110, 0}, {190, 100}},
                       Colored(kit.look.title, kit.look.gem), TextAnchor::MiddleRight);

  opening.summary = Box(kit, view, "OpeningSummary", {{0.5f, 0.5f}, {0, 0}, {1900, 760}});
  Label(kit, *opening.summary, "SummaryTitle", {{0.5f, 1}, {0, -30}, {1000, 90}}, kit.look.title,
        TextAnchor::MiddleCenter, "جوایز پک");
  // Cells of 230 with a gap of 24 and a margin of 60 put the cards at -60, -314, -568 and -822.
  // SummaryFifth continues the row at -(60 + 4 * 254) = -1076, so a change of size, gap or margin
  // here has to be carried over to it.
  for (int i = 0; i < PackPanel::kSummaryCards; ++i) {
    opening.summaryCards[i] = MakeCardFace(kit, *opening.summary, "SummaryCard" + std::to_string(i + 1),
                                           FromRight(i, 230, 314, 24, -130, 60));
  }
  TextStyle amount = kit.look.title;
  amount.outlineWidth = 3;
  amount.outlineColor = kit.look.panelEdge;
  GameObject* paid = ui::CreateWidget("SummaryCurrencies", *opening.summary, {1, 0}, {-60, 200}, {1780, 110});
  Picture(kit, *paid, "Coin", "coin", {{1, 0.5f}, {0, 0}, {96, 96}});
  opening.summaryCoins = Label(kit, *paid, "Coins", {{1, 0.5f}, {-110, 0}, {220, 100}},
                               Colored(amount, kit.look.coin), TextAnchor::MiddleRight);
  Picture(kit, *paid, "Gem", "gem", {{1, 0.5f}, {-380, 0}, {96, 96}});
  opening.summaryGems = Label(kit, *paid, "Gems", {{1, 0.5f}, {-490, 0}, {220, 100}},
                              Colored(amount, kit.look.gem), TextAnchor::MiddleRight);
  opening.fifthPlace = ui::CreateWidget("SummaryFifth", *opening.summary, {1, 1}, {-1076, -130}, {230, 314});
  opening.fifth = MakeCardFace(kit, *opening.fifthPlace, "SummaryCard5", {{0.5f, 0.5f}, {0, 0}, {230, 314}});
  PressButton(kit, *opening.summary, "PackOpeningClose", "بستن", {{0.5f, 0}, {0, 50}, {360, 130}},
              ButtonKind::Primary, [panel] { panel->packs->finish_openning_chest(); });
  opening.close = opening.summary->FindChild("PackOpeningClose");

  // Copies the view once now, so the dialog and the opening, which nothing above hides, take their
  // visibility from it before the builder returns.
  panel->LateUpdate();
  return *panel;
}

void PackPanel::Open() { OpenPanel(*this, gameObject()); }

void PackPanel::LateUpdate() {
  if (packs == nullptr) return;
  ShowSlots();
  ShowDialog();
  ShowOpening();
  // Either flag is a one-time request for the same shop. Both are cleared before the callback, so
  // a flag set inside it survives to the next frame. The request is used up even when openShop is
  // empty.
  if (packs->view.shopScreen || packs->view.shopPanel) {
    packs->view.shopScreen = packs->view.shopPanel = false;
    if (openShop) openShop();
  }
}

void PackPanel::ShowSlots() {
  for (int i = 0; i < 4; ++i) {
    const PackSlotView& shown = packs->view.slots[i];
    Slot& slot = slots_[i];
    const bool filled = shown.state != SlotState::Empty;
    SetShown(&slot.chest->gameObject(), filled);
    SetShown(&slot.title->gameObject(), filled);
    SetShown(&slot.empty->gameObject(), !filled);
    // An empty slot keeps its last chest sprite, since the picture is hidden and its star count
    // may be 0. Opened is the one state drawn with the open chest.
    if (filled) SetSprite(*atlas_, slot.chest, ChestSprite(shown.stars, shown.state == SlotState::Opened));
    SetText(slot.title, shown.title);
    SetText(slot.status, shown.status);
    SetShown(slot.ready, shown.readyLabel);
    SetShown(slot.queued, shown.queuedMarker);
  }
}

void PackPanel::ShowDialog() {
  const PackDialogView& shown = packs->view.dialog;
  SetShown(dialog_.root->parent(), shown.active);
  // Acts on the change from hidden to shown; without wasActive the motion would restart on each
  // frame the dialog is open. A close and reopening between two LateUpdates is not seen as a
  // change and plays no motion.
  if (shown.active && !dialog_.wasActive) OpenPanel(*this, *dialog_.root);
  dialog_.wasActive = shown.active;
  if (!shown.active) return;
  SetSprite(*atlas_, dialog_.chest, ChestSprite(shown.stars, false));
  SetText(dialog_.title, shown.title);
  SetText(dialog_.coins, shown.coinText);
  SetText(dialog_.cards, shown.cardText);
  SetText(dialog_.time, shown.timeText);
  SetText(dialog_.main, shown.mainButton.text);
  SetTextColor(dialog_.main, shown.mainButton.color);
  SetShown(dialog_.gemIcon, shown.mainButtonGemIcon);
  SetShown(dialog_.queueButton, shown.queueButtonActive);
  SetText(dialog_.queueLabel, shown.queueButtonLabel);
  SetText(dialog_.hint, shown.queueHint);
}

void PackPanel::ShowOpening() {
  const PackOpeningView& shown = packs->view.opening;
  SetShown(opening_.root, shown.active);
  // Here the motion runs on the root itself, so the shade grows and fades in with the content,
  // unlike in the dialog.
  if (shown.active && !opening_.wasActive) OpenPanel(*this, *opening_.root);
  opening_.wasActive = shown.active;
  if (!shown.active) return;
  SetShown(&opening_.chest->gameObject(), shown.packVisible && !shown.summaryActive);
  SetSprite(*atlas_, opening_.chest, ChestSprite(shown.stars, shown.packOpened));
  SetShown(opening_.counter->gameObject().parent(), !shown.summaryActive);
  SetText(opening_.counter, shown.counter);
  const bool card = shown.lastCardActive && !shown.summaryActive;
  SetShown(opening_.card.root, card);
  SetShown(&opening_.points->gameObject(), card);
  if (card) {
    ShowCardFace(*atlas_, opening_.card, FieldsOf(shown.lastCard));
    SetText(opening_.points, shown.lastCard.pointsText);
  }
  // An empty text hides the row, and the label keeps its old value unseen. The summary further
  // down writes both texts without this test, so an empty text there leaves the icon standing
  // alone.
  SetShown(opening_.coinsRow, !shown.coinsText.empty() && !shown.summaryActive);
  if (!shown.coinsText.empty()) SetText(opening_.coins, shown.coinsText);
  SetShown(opening_.gemsRow, !shown.gemsText.empty() && !shown.summaryActive);
  if (!shown.gemsText.empty()) SetText(opening_.gems, shown.gemsText);
  SetShown(opening_.summary, shown.summaryActive);
  if (!shown.summaryActive) return;
  // Places beyond the list are hidden and cards beyond four are not drawn: with 2 cards, places 0
  // and 1 show while 2 and 3 hide.
  for (int i = 0; i < kSummaryCards; ++i) {
    const bool has = i < static_cast<int>(shown.summaryCards.size());
    SetShown(opening_.summaryCards[i].root, has);
    if (has) ShowCardFace(*atlas_, opening_.summaryCards[i], FieldsOf(shown.summaryCards[i]));
  }
  SetText(opening_.summaryCoins, shown.coinsText);
  SetText(opening_.summaryGems, shown.gemsText);
  SetShown(opening_.fifthPlace, shown.fifthCardPlace);
  if (shown.fifthCardPlace) ShowCardFace(*atlas_, opening_.fifth, FieldsOf(shown.fifthCard));
  SetShown(opening_.close, shown.closeButton);
}

}  // namespace zelvaro
