/*
 * Holds level and experience in state_, leaves the arithmetic to the rules functions, and copies
 * each result to both displays and the store. Awake has to run first, because it fills state_ from
 * the store; AddHP then adds experience, and a gained level saves, schedules an upload and shows
 * the level-up panel. That panel pays coins and stops game time when enabled, and remove starts
 * time again.
 */
#include "progression/manager_level.h"

#include "engine/AudioSource.h"

#include "common/base/Log.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "progression/StoreReads.h"
#include "progression/rules/Economy.h"

namespace zelvaro {

void manager_level::Awake() {
  if (initialized_) return;
  initialized_ = true;
  if (!SecurePlayerPrefs::Has(saved_state::Level())) SecurePlayerPrefs::Set(saved_state::Level(), 1);
  if (!SecurePlayerPrefs::Has(saved_state::Experience())) {
    SecurePlayerPrefs::Set(saved_state::Experience(), 0);
  }
  state_ = rules::StartingLevel(SecurePlayerPrefs::Get(saved_state::Level()),
                                SecurePlayerPrefs::Get(saved_state::Experience()), Curve());
  LogInfo("hp : " + std::to_string(state_.hp));
  if (levelUpEffect != nullptr) levelUpEffect->gameObject().SetActive(false);
  // Experience already sufficient for a level is converted silently at load, without the panel and
  // so without its coins.
  CarryLevel(false);
  UpdateUI();
  Save();
}

std::int32_t manager_level::GetHpNeedForLevel(std::int32_t lvl) const {
  return rules::HpNeedForLevel(lvl, Curve());
}

void manager_level::AddHP(std::int32_t amount) {
  if (amount <= 0) return;
  // Taken before AddExperience changes the level, so the step that reaches maxLevel still counts
  // as a level-up, while experience added at the cap does not.
  const bool below = state_.level < maxLevel;
  const std::int32_t gained = rules::AddExperience(state_, amount, Curve());
  if (below && gained >= 1) OnLevelUp(gained);
  UpdateUI();
  Save();
}

void manager_level::CarryLevel(bool showEffect) {
  const std::int32_t gained = rules::CarryLevel(state_, Curve());
  if (gained >= 1 && showEffect) OnLevelUp(gained);
}

void manager_level::OnLevelUp(std::int32_t gained) {
  LogInfo("LEVEL UP +" + std::to_string(gained) + " → Level " + std::to_string(state_.level));
  // Saved before the panel appears, because manager_levelup takes its numbers from the store and
  // not from state_.
  Save();
  if (FullProfileSenderV2 != nullptr) StartCoroutine(SendProfileNextFrame());
  if (levelUpEffect != nullptr && !levelUpEffect->gameObject().activeSelf()) {
    levelUpEffect->gameObject().SetActive(true);
  }
}

// Waiting one frame lets AddHP finish its display update and save before the upload is forced.
Routine manager_level::SendProfileNextFrame() {
  co_await NextFrame();
  FullProfileSenderV2->Force();
}

void manager_level::UpdateUI() {
  const std::int32_t need = GetHpNeedForLevel(state_.level);
  const std::int32_t shown = rules::ShownExperience(state_, Curve());
  for (LevelDisplayView* display : {&display1, &display2}) {
    display->levelText = std::to_string(state_.level);
    display->hpText = std::to_string(shown) + "/" + std::to_string(need);
    display->hpSlider = {true, static_cast<float>(shown), static_cast<float>(need), kBlue, "", false};
  }
}

void manager_level::Save() {
  SecurePlayerPrefs::Set(saved_state::Level(), state_.level);
  SecurePlayerPrefs::Set(saved_state::Experience(), state_.hp);
  SecurePlayerPrefs::Save();
}

void manager_levelup::OnEnable() {
  progress::AddCoins(rules::kLevelUpCoins);
  if (Tournament_Won != nullptr) Tournament_Won->Play();
  Time::SetTimeScale(0);
  SecurePlayerPrefs::Save();
}

void manager_levelup::back_level() {
  // With 5 stored this shows 4, the level just left, and next_level shows 5.
  level = std::to_string(SecurePlayerPrefs::Get(saved_state::Level()) - 1);
}

void manager_levelup::next_level() {
  level = std::to_string(SecurePlayerPrefs::Get(saved_state::Level()));
}

void manager_levelup::remove() {
  Time::SetTimeScale(1);
  gameObject().SetActive(false);
}

}  // namespace zelvaro
