#pragma once

#include <optional>
#include <string>

// The seasonal crown track: one crown per goal, a tier per ten crowns, sixty tiers.
namespace zelvaro::rules {

inline constexpr int kCrownTiers = 60;
inline constexpr int kCrownsPerTier = 10;

// Tiers reached with `crowns`: tier i once crowns / 10 >= i - 1, so tier 1 from the start; at
// most sixty. A negative count (a damaged profile) reaches tier 1 only.
int ReachedTiers(int crowns);
// The crown bar toward the next tier: crowns mod 10, 0 for a negative count.
int CrownsIntoTier(int crowns);
std::string CrownBarText(int crowns);  // "{n}/10"

// Track bar: tier x 1523 + 3497 below tier 60; none when full.
std::optional<float> CrownTrackBar(int tier);
// Horizontal content position: 0 below tier 3, else (tier - 3) x -569.12225 - 777.43.
float CrownTrackScroll(int tier);

std::string GoldenTicketTitle(bool ticket);                // golden_tiket2
std::string GoldenTicketLine(bool ticket, int season);     // golden_tiket

// The gift kinds of the league ladder and the crown track.
enum class GiftKind { Coin, Gem, Pack, EvolutionSeason, Unknown };
struct Gift {
  GiftKind kind = GiftKind::Unknown;
  int packStars = 0;  // 1-4 for a pack
};
// "coin", "gem", "pack1".."pack4"; "evolution_season" only where the golden-ticket track reads it.
Gift ParseGift(const std::string& text, bool evolutionAllowed);

// The season whose crown-track reward is the evolution of the card "nordel"; and the season
// whose first golden-ticket gift is a three-star pack.
inline constexpr int kEvolutionSeason = 6;
inline constexpr int kThreeStarFirstGiftSeason = 5;

}  // namespace zelvaro::rules
