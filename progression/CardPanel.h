#pragma once

// The card screen as widgets: the selected card, the unlocked and locked grids in a scroll view,
// the information panel (select, evolve, upgrade), the gem top-up dialog and the level-up panel
// of a card. BuildCardPanel makes the widget tree; the CardPanel behaviour on its root copies
// manager_players2's view into the widgets every frame and hands presses to the component.
//
// Pressable names: "CardSelected", "UnlockedCard1".."UnlockedCard21", "LockedCard1"..
// "LockedCard21", "CardInfoClose", "CardSelectButton", "CardEvolutionSwitch",
// "CardUpgradeButton", "CardTopUpBuy", "CardTopUpClose", "CardLevelUpClose".

#include <array>
#include <functional>

#include "engine/Behaviour.h"
#include "progression/CardFace.h"

namespace zelvaro {

class manager_players2;

class CardPanel : public Behaviour {
 public:
  static constexpr int kGridSlots = 21;  // per grid: three rows of seven

  manager_players2* cards = nullptr;
  std::function<void()> openShop;  // the shop panel a top-up without gems asks for

  void LateUpdate() override;
  // Shows the card screen with the opening motion.
  void Open();

 private:
  friend CardPanel& BuildCardPanel(const PanelKit&, GameObject&, manager_players2&);
  void ShowGrids();
  void ShowInfo();
  void ShowTopUp();
  void ShowLevelUp();

  const SpriteAtlas* atlas_ = nullptr;
  CardFace selected_;
  std::array<CardFace, kGridSlots> unlocked_{}, locked_{};
  GameObject* lockedTitle_ = nullptr;
  GameObject* content_ = nullptr;
  Text* badge_ = nullptr;
  struct Info {
    GameObject* root = nullptr;
    CardFace face;
    Text *name = nullptr, *rarity = nullptr, *evolution = nullptr, *level = nullptr,
         *status = nullptr, *price = nullptr;
    GameObject *switchButton = nullptr, *selectButton = nullptr, *upgradeArea = nullptr,
               *upgradeButton = nullptr, *maxLevel = nullptr;
    Text* switchLabel = nullptr;
    BarWidgets bar;
    bool wasActive = false;
  } info_;
  struct TopUp {
    GameObject* root = nullptr;
    Text* price = nullptr;
    bool wasActive = false;
  } topUp_;
  struct LevelUp {
    GameObject* root = nullptr;
    CardFace face;
    Text *level = nullptr, *shootGain = nullptr, *speedGain = nullptr, *jumpGain = nullptr;
    bool wasActive = false;
  } levelUp_;
};

CardPanel& BuildCardPanel(const PanelKit& kit, GameObject& parent, manager_players2& cards);

}  // namespace zelvaro
