#pragma once

#include <string>
#include <vector>

#include "progression/PlayerCard1v1.h"
#include "progression/WidgetFields.h"

namespace zelvaro {

// One card in a grid or the selected-card slot.
struct CardSlotView {
  bool active = false;
  std::string cardKey;
  int frameIndex = 0;  // raritySprite
  HeadPicture head;
  std::string name;
  std::string jump, speed, shoot;  // effective stats
  std::string levelText;           // unlocked slots and the selected slot
  BarField bar;                    // hidden at the top level
  bool maxLevelMarker = false;
};

enum class UpgradeAction { None, LevelUp, NoLevelUp };

// The information panel of a locked or an unlocked card.
struct CardInfoView {
  bool active = false;
  bool unlockedPanel = false;
  std::string cardKey;
  int frameIndex = 0;  // raritySprite2
  HeadPicture head;
  std::string name, rarityText, evolutionText;
  std::string shoot, speed, jump;
  std::string levelText;              // "سطح : {level}", unlocked only
  std::string evolutionStatus;        // "تکامل فعال هست" / "تکامل فعال نیست"
  bool evolutionSwitchActive = false;
  std::string evolutionSwitchLabel;
  bool evolutionSwitchOffon = false;  // the argument its press hands to set_evolution_card
  bool selectButtonActive = false;
  bool upgradeAreaActive = false;
  bool maxLevelMarker = false;
  BarField bar;
  bool upgradeButtonActive = false;
  TextField upgradePrice;  // coinlevel, white or red
  UpgradeAction upgradeAction = UpgradeAction::None;
};

enum class TopUpAction { None, BuyGoldByGem, OpenShop };

// The dialog that buys an upgrade's missing coins with gems.
struct TopUpDialogView {
  bool active = false;
  std::string cardKey;
  int gems = 0;
  TextField price;
  TopUpAction action = TopUpAction::None;
};

// The level-up panel of a card just upgraded.
struct CardLevelUpView {
  bool active = false;
  int frameIndex = 0;
  HeadPicture head;
  std::string name, levelText;
  BarField bar;
  std::string shoot, speed, jump;
  std::string shootGain, speedGain, jumpGain;  // "+{base stat}"
};

// Everything the card screen shows, rebuilt from the store.
struct CardScreenView {
  CardSlotView selected;
  std::vector<CardSlotView> lockedGrid;    // rows of five: row i / 5, column i mod 5
  std::vector<CardSlotView> unlockedGrid;
  int lockedRows = 0, unlockedRows = 0;
  float scroll = 1;  // 1: the top
  CardInfoView info;
  TopUpDialogView topUp;
  CardLevelUpView levelUp;
  TextField badge;  // cards ready to upgrade
  bool shopPanel = false;
};

}  // namespace zelvaro
