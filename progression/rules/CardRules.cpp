/*
 * Computes card costs, stats and upgrade rewards as pure functions of their arguments, and maps
 * rarity and evolution to and from text. Products are formed in 64 bits and brought back to 32
 * through SaturatingAdd, so extreme stored values end at a limit instead of wrapping.
 */
#include "progression/rules/CardRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelvaro::rules {

std::int32_t PointsNeeded(std::int32_t level) {
  return SaturatingAdd(0, std::int64_t{level} * kPointsPerLevel);
}

std::int32_t UpgradePrice(std::int32_t level) {
  return SaturatingAdd(0, std::int64_t{level} * kCoinsPerLevel);
}

bool IsMaxLevel(std::int32_t level) { return level > kMaxCardLevel - 1; }

// Level 0 needs 0 points, so such a card counts as ready at once; at level 15 no number of points
// does.
bool IsReadyToUpgrade(std::int32_t points, std::int32_t level) {
  return points >= PointsNeeded(level) && level < kMaxCardLevel;
}

std::int32_t EffectiveStat(std::int32_t base, std::int32_t storedLevelOrOne) {
  // A base of 9 at stored level 20 counts as level 15 and gives 135; a stored 0 gives a stat of 0.
  const std::int32_t level = std::clamp(storedLevelOrOne, 0, kMaxCardLevel);
  return SaturatingAdd(0, std::int64_t{base} * level);
}

std::int32_t GemsForMissingCoins(std::int32_t price, std::int32_t coins) {
  // The subtraction is done in 64 bits because negative coins could overflow it. A price of 1000
  // with 350 coins lacks 650, which costs 32 gems.
  const std::int64_t missing = std::int64_t{price} - coins;
  return missing > 0 ? static_cast<std::int32_t>(missing / kCoinsPerTopUpGem) : 0;
}

std::int32_t XpRewardForLevelUp(Rarity2 rarity, std::int32_t levelAfter) {
  const float base = rarity == Rarity2::Epic ? 55.0f : rarity == Rarity2::Rare ? 35.0f : 20.0f;
  // The level is bounded before the subtraction, so extreme input cannot overflow here or in the
  // later conversion to an integer. Epic at level 10 gives 55 x 1.54 = 84.7, rounded to 85, plus
  // 40 = 125.
  const float steps = static_cast<float>(std::clamp(levelAfter, -1000, 1000) - 1);
  const float value = base * (1.0f + 0.06f * steps);
  // nearbyint follows the default rounding mode: halves to the even neighbour.
  auto reward = static_cast<std::int32_t>(std::nearbyint(value));
  if (levelAfter == 5) reward += 20;
  if (levelAfter == 10) reward += 40;
  if (levelAfter == 15) reward += 60;
  return std::clamp(reward, 10, 250);
}

Rarity2 ParseRarity(std::string_view text) {
  if (text == "Rare") return Rarity2::Rare;
  if (text == "Epic") return Rarity2::Epic;
  return Rarity2::Common;
}

Evolution2 ParseEvolution(std::string_view text) {
  return text == "Freeze" ? Evolution2::Freeze : Evolution2::none;
}

std::string_view RarityTextFa2(Rarity2 rarity) {
  switch (rarity) {
    case Rarity2::Common:
      return "معمولی";
    case Rarity2::Rare:
      return "نایاب";
    case Rarity2::Epic:
      return "افسانه\u200cای";
  }
  return "نامشخص";
}

std::string_view EvolutionTextFa2(Evolution2 evolution) {
  if (evolution == Evolution2::Freeze) {
    return "این قابلیت در بازی برای این کارت هر 25 ثانیه یک بار فعال میشود . با استفاده از این "
           "قابلیت حریف مقابل به مدت 5 ثانیه فریز و حرکتش متوقف میشود";
  }
  return "این کارت تکامل ندارد";
}

std::int32_t SaturatingAdd(std::int32_t value, std::int64_t delta) {
  // Halving the range of delta leaves room for any 32-bit value, so the 64-bit sum itself cannot
  // overflow before it is clamped.
  const std::int64_t sum = std::int64_t{value} + std::clamp<std::int64_t>(delta, INT64_MIN / 2,
                                                                          INT64_MAX / 2);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace zelvaro::rules
