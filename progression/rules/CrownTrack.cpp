/*
 * Turns a crown count into tiers, bar values and texts, and reads gift names. ReachedTiers and
 * CrownsIntoTier split the same count into whole tiers and remainder, so both must use
 * kCrownsPerTier.
 */
#include "progression/rules/CrownTrack.h"

#include <algorithm>

namespace zelvaro::rules {

int ReachedTiers(int crowns) {
  if (crowns < 0) return 1;
  // 25 crowns give tier 3; 590 reach tier 60, and more change nothing.
  return std::min(crowns / kCrownsPerTier + 1, kCrownTiers);
}

int CrownsIntoTier(int crowns) { return crowns < 0 ? 0 : crowns % kCrownsPerTier; }

std::string CrownBarText(int crowns) { return std::to_string(CrownsIntoTier(crowns)) + "/10"; }

std::optional<float> CrownTrackBar(int tier) {
  if (tier >= kCrownTiers) return std::nullopt;
  return static_cast<float>(tier * 1523 + 3497);
}

float CrownTrackScroll(int tier) {
  if (tier < 3) return 0.0f;
  // Tier 3 lands on -777.43 and tier 5 on about -1915.67.
  return static_cast<float>(tier - 3) * -569.12225f - 777.43f;
}

std::string GoldenTicketTitle(bool ticket) {
  return ticket ? "بلیت طلایی\nداری" : "با بلیت\nطلایی";
}

std::string GoldenTicketLine(bool ticket, int season) {
  if (ticket) return "بیشتر جایزه\nمیگیری!";
  return "جایزه های فصل " + std::to_string(season) + " زلوارو رو بگیر!";
}

Gift ParseGift(const std::string& text, bool evolutionAllowed) {
  if (text == "coin") return {GiftKind::Coin, 0};
  if (text == "gem") return {GiftKind::Gem, 0};
  if (evolutionAllowed && text == "evolution_season") return {GiftKind::EvolutionSeason, 0};
  // The length test comes first, so text[4] exists when it is read. "pack5" and "pack12" both end
  // as Unknown.
  if (text.size() == 5 && text.starts_with("pack") && text[4] >= '1' && text[4] <= '4') {
    return {GiftKind::Pack, text[4] - '0'};
  }
  return {};
}

}  // namespace zelvaro::rules
