/*
 * Answers questions about one card by joining its catalogue definition with the progress stored
 * under its id. Level and points are fetched on each call and passed to the rules functions, which
 * derive the points needed, the upgrade price, the flags and the effective stats.
 */
#include "progression/PlayerCard1v1.h"

#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"

namespace zelvaro {
namespace {

// A card without a stored level gets its stats as level 1, while level(), and with it hpMax() and
// coinlevel(), sees 0 for the same card.
std::int32_t LevelOrOne(const std::string& id) {
  return SecurePlayerPrefs::Get(saved_state::CardLevel(id).WithDefault(1));
}

}  // namespace

std::int32_t PlayerCard1v1::level() const { return SecurePlayerPrefs::Get(saved_state::CardLevel(id())); }
std::int32_t PlayerCard1v1::hp() const { return SecurePlayerPrefs::Get(saved_state::CardPoints(id())); }
std::int32_t PlayerCard1v1::hpMax() const { return rules::PointsNeeded(level()); }
std::int32_t PlayerCard1v1::coinlevel() const { return rules::UpgradePrice(level()); }
// Either sign is enough: a card with 1 point counts as unlocked even when its marker key is
// absent.
bool PlayerCard1v1::IsUnlocked() const {
  return SecurePlayerPrefs::Has(saved_state::CardUnlocked(id())) || hp() > 0;
}
bool PlayerCard1v1::IsMaxLevel() const { return rules::IsMaxLevel(level()); }
bool PlayerCard1v1::IsnextLevel() const { return rules::IsReadyToUpgrade(hp(), level()); }
bool PlayerCard1v1::IsEvolution() const {
  return SecurePlayerPrefs::Has(saved_state::CardEvolution(id()));
}
std::int32_t PlayerCard1v1::Effectiveshoot() const {
  return rules::EffectiveStat(def.shoot, LevelOrOne(id()));
}
std::int32_t PlayerCard1v1::Effectivespeed() const {
  return rules::EffectiveStat(def.speed, LevelOrOne(id()));
}
std::int32_t PlayerCard1v1::Effectivejump() const {
  return rules::EffectiveStat(def.jump, LevelOrOne(id()));
}

}  // namespace zelvaro
