/*
 * Builds two level widgets: a small display with a badge and a progress bar, and a panel for a
 * newly reached level. The display copies a view it holds by pointer, which must outlive it, on
 * each LateUpdate. The panel is built hidden, and enabling its root is what advances the level
 * text and plays the opening motion, through a binding component on the same object.
 */
#include "progression/LevelPanel.h"

#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetKit.h"
#include "progression/manager_level.h"
#include "progression/rules/Economy.h"

namespace zelvaro {

namespace {

// Shows the panel's level text and opens it with the motion each time it is shown.
class LevelUpBinding : public Behaviour {
 public:
  // Both pointers must be set before the root is enabled, since OnEnable and LateUpdate use them
  // without a check.
  manager_levelup* levelUp = nullptr;
  Text* level = nullptr;

  void OnEnable() override {
    // Runs on each enable, so showing the panel twice calls next_level twice.
    levelUp->next_level();
    OpenPanel(*this, gameObject());
  }
  void LateUpdate() override { SetText(level, levelUp->level); }
};

}  // namespace

LevelDisplay& BuildLevelDisplay(const PanelKit& kit, GameObject& parent, const LevelDisplayView& display,
                                Spot spot) {
  GameObject* root = ui::CreateWidget("LevelDisplay", parent, spot.anchor, spot.position, spot.size);
  auto* shown = root->AddComponent<LevelDisplay>();
  shown->display = &display;
  // The bar starts 0.6 of the height in from the right, where the square badge sits. For a 400 by
  // 100 spot it is 340 by 50 and runs 40 under the 100 wide badge, so no gap shows between them.
  GameObject* trough = ui::CreateWidget("Bar", *root, {1, 0.5f}, {-spot.size.y * 0.6f, 0},
                                        {spot.size.x - spot.size.y * 0.6f, spot.size.y * 0.5f});
  ui::AddImage(*trough, kit.look.panelEdge)->raycastTarget = false;
  shown->fill_ = ui::AddImage(*ui::CreateStretched("Fill", *trough, 4), kit.look.secondary);
  shown->fill_->type = ImageType::Filled;
  shown->fill_->fillOrigin = 1;
  shown->fill_->raycastTarget = false;
  TextStyle small = kit.look.small;
  small.outlineWidth = 2;
  small.outlineColor = kit.look.panelEdge;
  shown->hp_ = Label(kit, *trough, "hpText", {{0.5f, 0.5f}, {0, 0}, {spot.size.x - spot.size.y, spot.size.y * 0.5f}},
                     small);
  GameObject* badge = &Picture(kit, *root, "LevelBadge", "badge",
                               {{1, 0.5f}, {0, 0}, {spot.size.y, spot.size.y}})->gameObject();
  TextStyle level = kit.look.button;
  shown->level_ = Label(kit, *badge, "levelText", {{0.5f, 0.5f}, {0, 0}, {spot.size.y * 0.8f, spot.size.y * 0.8f}},
                        level);
  shown->LateUpdate();
  return *shown;
}

void LevelDisplay::LateUpdate() {
  if (display == nullptr) return;
  SetText(level_, display->levelText);
  SetText(hp_, display->hpText);
  const BarField& bar = display->hpSlider;
  // A maximum of 0 or less gives an empty bar instead of a division by zero. 30 of 120 gives 0.25,
  // and a value above the maximum stays at 1.
  const float amount = bar.max > 0 ? std::min(bar.value / bar.max, 1.0f) : 0.0f;
  if (fill_->fillAmount != amount) fill_->fillAmount = amount;
}

manager_levelup& BuildLevelUpPanel(const PanelKit& kit, GameObject& parent) {
  GameObject* root = ui::CreateStretched("info_level_up", parent);
  ui::AddImage(*root, kit.look.shade);
  root->AddComponent<CanvasGroup>();
  // Must come before the binding is added below: on an active root, OnEnable could run while
  // levelUp is still null.
  root->SetActive(false);
  GameObject* box = Box(kit, *root, "LevelUpPanel", {{0.5f, 0.5f}, {0, 0}, {900, 640}});
  Label(kit, *box, "LevelUpTitle", {{0.5f, 1}, {0, -40}, {800, 90}}, kit.look.title, TextAnchor::MiddleCenter,
        "سطح جدید!");
  GameObject* badge = &Picture(kit, *box, "Badge", "badge", {{0.5f, 0.5f}, {0, 50}, {200, 200}})->gameObject();
  TextStyle big = kit.look.score;
  Text* level = Label(kit, *badge, "level", {{0.5f, 0.5f}, {0, 0}, {180, 180}}, big);
  GameObject* reward = ui::CreateWidget("LevelUpReward", *box, {0.5f, 0}, {0, 180}, {400, 90});
  Picture(kit, *reward, "Coin", "coin", {{1, 0.5f}, {0, 0}, {84, 84}});
  TextStyle coins = kit.look.title;
  coins.color = kit.look.coin;
  // The amount is written once at build time and is display only; nothing in this panel pays it
  // out.
  Label(kit, *reward, "Coins", {{1, 0.5f}, {-100, 0}, {280, 90}}, coins, TextAnchor::MiddleRight,
        "+" + std::to_string(rules::kLevelUpCoins));
  auto* levelUp = root->AddComponent<manager_levelup>();
  PressButton(kit, *box, "LevelUpClose", "ادامه", {{0.5f, 0}, {0, 40}, {340, 120}}, ButtonKind::Primary,
              [levelUp] { levelUp->remove(); });
  auto* binding = root->AddComponent<LevelUpBinding>();
  binding->levelUp = levelUp;
  binding->level = level;
  // The caller gets the component on the hidden root and can reach through it the object to
  // enable.
  return *levelUp;
}

}  // namespace zelvaro
