/*
 * Builds a sideways scrolling track of reward tiers and mirrors the track object's view into it.
 * The build loop fills three parallel vectors, one entry per tier, and LateUpdate walks them with
 * one index, so they must stay the same length. A press on a claim button goes the other way,
 * passing the gift and its tier number to manager_gift_tiket. The scroll position is shared: the
 * view places it when its value changes, and the ScrollRect moves the same content in between.
 */
#include "progression/CrownTrackPanel.h"

#include "engine/GameObject.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetKit.h"
#include "progression/manager_gift_tiket.h"
#include "progression/rules/CrownTrack.h"

namespace zelvaro {

namespace {

// A tier's column on the track, in reference pixels.
constexpr float kTierWidth = 200, kTierGap = 20;
// The track bar's value at the last tier (its value grows 1523 per tier from 3497).
constexpr float kTrackFull = 60 * 1523 + 3497;
// The view's scroll is a content position in units of its own track (569.12 per tier, 777.43
// at the third tier); ours skips the same number of tiers.
constexpr float kViewTierStep = 569.12225f, kViewFirstStep = 777.43f;

}  // namespace

CrownTrackPanel& BuildCrownTrackPanel(const PanelKit& kit, GameObject& parent, manager_gift_tiket& track) {
  GameObject* screen = ui::CreateStretched("CrownTrackScreen", parent);
  auto* panel = screen->AddComponent<CrownTrackPanel>();
  panel->track = &track;
  // Only the address is kept, for the sprite changes in LateUpdate, so the atlas must outlive the
  // panel, as must the track object above.
  panel->atlas_ = &kit.atlas;
  GameObject* box = Box(kit, *screen, "CrownTrackBox", {{0.5f, 0.5f}, {0, 0}, {2160, 1040}});
  Label(kit, *box, "CrownTrackTitle", {{1, 1}, {-40, -24}, {700, 80}}, kit.look.title,
        TextAnchor::MiddleRight, "جایزه های فصل");
  Picture(kit, *box, "Crown", "crown", {{1, 1}, {-780, -24}, {100, 78}});
  GameObject* crowns = ui::CreateWidget("CrownBar", *box, {1, 1}, {-900, -40}, {420, 50});
  ui::AddImage(*crowns, kit.look.panelEdge)->raycastTarget = false;
  panel->crownBar_ = Fill(*crowns, "Fill", {{0.5f, 0.5f}, {0, 0}, {412, 42}}, kit.look.notice);
  panel->crownBar_->type = ImageType::Filled;
  panel->crownBar_->fillOrigin = 1;
  TextStyle small = kit.look.small;
  small.color = kit.look.primaryText;
  panel->crownText_ = Label(kit, *crowns, "num_goal", {{0.5f, 0.5f}, {0, 0}, {400, 48}}, small);
  panel->tier_ = Label(kit, *box, "index_gift", {{1, 1}, {-1340, -24}, {160, 80}}, kit.look.title);

  // The two rows' captions at the start side, the golden ticket's picture with its texts.
  Picture(kit, *box, "GoldenTicket", "golden_ticket", {{1, 1}, {-50, -150}, {200, 114}});
  panel->ticketTitle_ = Label(kit, *box, "golden_tiket2", {{1, 1}, {-40, -270}, {220, 110}}, kit.look.body);
  panel->ticketLine_ = Label(kit, *box, "golden_tiket", {{1, 1}, {-40, -390}, {220, 130}}, kit.look.small);
  Label(kit, *box, "FreeRowTitle", {{1, 0}, {-40, 150}, {220, 110}}, kit.look.body, TextAnchor::MiddleCenter,
        "جایزه\nرایگان");

  GameObject* view = ui::CreateWidget("CrownTrackScroll", *box, {1, 0.5f}, {-280, -30}, {1840, 900});
  ui::AddImage(*view, Color{0, 0, 0, 0.15f});
  view->AddComponent<RectMask>();
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->horizontal = true;
  scroll->vertical = false;
  // A column and its gap take 220, so sixty tiers make a content 13200 wide, of which the 1840
  // wide view shows a little over eight columns at a time.
  const float width = rules::kCrownTiers * (kTierWidth + kTierGap);
  GameObject* content = ui::CreateWidget("Content", *view, {1, 0.5f}, {0, 0}, {width, 900});
  // Both pointers name the same transform: the ScrollRect drags it and LateUpdate places it.
  scroll->content = panel->content_ = &RectTransform::Of(*content);
  GameObject* trough = ui::CreateWidget("TrackBar", *content, {1, 0.5f}, {0, 0}, {width, 24});
  ui::AddImage(*trough, kit.look.panelEdge)->raycastTarget = false;
  panel->trackBar_ = Fill(*trough, "Fill", {{0.5f, 0.5f}, {0, 0}, {width, 24}}, kit.look.notice);
  panel->trackBar_->type = ImageType::Filled;
  panel->trackBar_->fillOrigin = 1;
  for (int k = 1; k <= rules::kCrownTiers; ++k) {
    const std::string number = std::to_string(k);
    // Tiers run leftwards from the right edge, starting half a gap in: tier 1 is at -10, tier 2 at
    // -230 and tier 60 at -12990. With the column's own 200 that ends at -13190, which leaves the
    // other half gap at the far end of 13200.
    const float x = -kTierGap / 2 - static_cast<float>(k - 1) * (kTierWidth + kTierGap);
    // The extra 50 centres the 100 wide badge in its 200 wide column.
    GameObject* tier = &Picture(kit, *content, "Tier" + number, "badge", {{1, 0.5f}, {x - 50, 0}, {100, 100}})
                            ->gameObject();
    panel->tiers_.push_back(Label(kit, *tier, "Number", {{0.5f, 0.5f}, {0, 0}, {90, 90}}, kit.look.body));
    panel->ticket_.push_back(MakeGift(kit, *content, "TicketGift" + number,
                                      {{1, 1}, {x, -40}, {kTierWidth, 330}},
                                      [panel, k] {
                                        manager_gift_tiket& t = *panel->track;
                                        // Tier numbers count from 1 and list positions from 0. The
                                        // list is read at the press and may be shorter than the
                                        // track, in which case the press does nothing.
                                        if (k <= static_cast<int>(t.list_gifts_tiket.size())) {
                                          t.set_button_climb(t.list_gifts_tiket[k - 1], k);
                                        }
                                      }));
    panel->free_.push_back(MakeGift(kit, *content, "FreeGift" + number,
                                    {{1, 0}, {x, 40}, {kTierWidth, 330}},
                                    [panel, k] {
                                      manager_gift_tiket& t = *panel->track;
                                      // The free row has its own list and its own claim call, with
                                      // the same bound check, since the two lists can differ in
                                      // length.
                                      if (k <= static_cast<int>(t.list_gifts_free.size())) {
                                        t.set_button_climb2(t.list_gifts_free[k - 1], k);
                                      }
                                    }));
  }
  // Fills the widgets from the view at once, so the panel does not wait for its first frame to
  // show real values.
  panel->LateUpdate();
  return *panel;
}

void CrownTrackPanel::Open() { OpenPanel(*this, gameObject()); }

void CrownTrackPanel::LateUpdate() {
  if (track == nullptr) return;
  const CrownTrackView& view = track->view;
  for (std::size_t k = 0; k < tiers_.size(); ++k) {
    // The view's three lists may each be shorter than the track: a missing label becomes blank
    // text, and a missing gift hides its widgets and is not read.
    const bool labelled = k < view.tierLabels.size();
    SetText(tiers_[k], labelled ? std::string_view(view.tierLabels[k]) : std::string_view());
    SetShown(ticket_[k].root, k < view.gifts_tiket.size());
    if (k < view.gifts_tiket.size()) ShowGift(*atlas_, ticket_[k], view.gifts_tiket[k]);
    SetShown(free_[k].root, k < view.gifts_free.size());
    if (k < view.gifts_free.size()) ShowGift(*atlas_, free_[k], view.gifts_free[k]);
  }
  // A view without a slider value means a full bar. Otherwise the value is a share of 94877, so
  // 3497 fills about 0.037, and larger values stop at 1.
  const float track_amount = view.slider ? std::min(*view.slider / kTrackFull, 1.0f) : 1.0f;
  if (trackBar_->fillAmount != track_amount) trackBar_->fillAmount = track_amount;
  // The cast comes before the division so the fraction survives: 7 gives 0.7.
  const float crowns = static_cast<float>(view.crownBar) / 10;
  if (crownBar_->fillAmount != crowns) crownBar_->fillAmount = crowns;
  SetText(crownText_, view.crownText);
  SetText(ticketTitle_, view.golden_tiket2);
  SetText(ticketLine_, view.golden_tiket);
  SetText(tier_, view.index_gift);
  // The component moves the track to its current tier; from there the thumb scrolls it.
  if (view.scroll != placedScroll_) {
    placedScroll_ = view.scroll;
    // Turns the view's position into a number of skipped tiers: -777.43 skips none, and -1915.6745
    // gives 1138.2445 / 569.12225 = 2, which moves the content by 440. Positions between -777.43
    // and 0 come out negative, and the max below holds them at the start.
    const float skipped = view.scroll >= 0 ? 0 : -(view.scroll + kViewFirstStep) / kViewTierStep;
    content_->anchoredPosition.x = std::max(skipped, 0.0f) * (kTierWidth + kTierGap);
  }
}

}  // namespace zelvaro
