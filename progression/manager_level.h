#pragma once

#include <cstdint>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "progression/ProfileUploadRequest.h"
#include "progression/WidgetFields.h"
#include "progression/rules/LevelCurve.h"

namespace zelvaro {

class AudioSource;
class manager_levelup;

// The two level displays of the main menu.
struct LevelDisplayView {
  std::string levelText;
  std::string hpText;  // "{hp}/{need}"
  BarField hpSlider;
};

// The player's level and experience: kept in memory while the menu lives, mirrored to the
// store ("level", "hp") by every change. The only producer of experience is the card upgrade.
class manager_level : public Behaviour {
 public:
  LevelDisplayView display1;
  LevelDisplayView display2;
  std::int32_t maxLevel = 200;
  std::int32_t baseHpNeed = 300;
  std::int32_t curveFactor = 8;
  manager_levelup* levelUpEffect = nullptr;  // the level-up panel, hidden at start
  ProfileUploadRequest* FullProfileSenderV2 = nullptr;

  static constexpr std::string_view KEY_LEVEL = "level";
  static constexpr std::string_view KEY_HP = "hp";

  void Awake() override;
  void AddHP(std::int32_t amount);
  std::int32_t GetHpNeedForLevel(std::int32_t lvl) const;
  std::int32_t GetLevel() const { return state_.level; }
  std::int32_t GetHP() const { return state_.hp; }
  std::int32_t GetHPMax() const { return GetHpNeedForLevel(state_.level); }
  void CarryLevel(bool showEffect);
  void UpdateUI();
  void Save();

 private:
  rules::LevelCurveSettings Curve() const { return {maxLevel, baseHpNeed, curveFactor}; }
  void OnLevelUp(std::int32_t gained);
  Routine SendProfileNextFrame();

  rules::LevelState state_;
  bool initialized_ = false;
};

// The level-up panel: shown hidden at start; becoming visible pays 200 coins, plays its sound
// and holds game time until it is removed.
class manager_levelup : public Behaviour {
 public:
  std::string level;  // the text showing a level number
  AudioSource* Tournament_Won = nullptr;  // may be absent

  void OnEnable() override;
  void back_level();
  void next_level();
  void remove();
};

}  // namespace zelvaro
