#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The card rules: levels, points, prices, effective stats and the experience an upgrade gives.
namespace zelvaro::rules {

enum class Rarity2 { Common = 0, Rare = 1, Epic = 2 };
enum class Evolution2 { Freeze = 0, none = 1 };

inline constexpr int kMaxCardLevel = 15;
inline constexpr int kPointsPerLevel = 10;   // card points needed to leave level L: L x 10
inline constexpr int kCoinsPerLevel = 250;   // coins to leave level L: L x 250
inline constexpr int kCoinsPerTopUpGem = 20;  // coins one gem buys when an upgrade falls short

// Card points needed to leave `level` (hpMax).
std::int32_t PointsNeeded(std::int32_t level);
// Coin price of the upgrade from `level` (coinlevel).
std::int32_t UpgradePrice(std::int32_t level);
// level > 14: no further upgrade, no progress bar.
bool IsMaxLevel(std::int32_t level);
// Points reach the need and the level is below the top (IsnextLevel).
bool IsReadyToUpgrade(std::int32_t points, std::int32_t level);

// Effective stat: base x level, the level read with default 1. A stored level outside 0-15 can
// only come from a damaged or tampered profile; it counts as the nearest end, so a card can
// never give an avatar more than the top level's stats.
std::int32_t EffectiveStat(std::int32_t base, std::int32_t storedLevelOrOne);

// Gems that buy the coins an upgrade lacks: (price - coins) / 20, truncated; 0 when nothing
// lacks. A shortfall below 20 coins therefore costs nothing, as the game has always had it.
std::int32_t GemsForMissingCoins(std::int32_t price, std::int32_t coins);

// Player experience for an upgrade to `levelAfter` (GetPlayerXpRewardForCardLevelUp): base 55
// Epic, 35 Rare, 20 otherwise, x (1 + 0.06 (levelAfter - 1)) in single precision, rounded half
// to even, +20/+40/+60 at levels 5/10/15, clamped to 10-250.
std::int32_t XpRewardForLevelUp(Rarity2 rarity, std::int32_t levelAfter);

// "Rare" and "Epic" exactly; anything else is Common. "Freeze" exactly; anything else none.
Rarity2 ParseRarity(std::string_view text);
Evolution2 ParseEvolution(std::string_view text);

std::string_view RarityTextFa2(Rarity2 rarity);
std::string_view EvolutionTextFa2(Evolution2 evolution);

// An integer sum that stays inside 32 bits: balances and counters saturate instead of wrapping
// when a damaged profile holds values near the ends.
std::int32_t SaturatingAdd(std::int32_t value, std::int64_t delta);

}  // namespace zelvaro::rules
