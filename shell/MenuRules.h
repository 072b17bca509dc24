#pragma once

// The menu's rules as plain functions of what the saved-state store holds: which league display
// shows (the top league's cup badge, or the two step bars with their marker), how many league
// gifts and crown-track gifts wait unclaimed, and the searching caption's dots.

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace zelvaro {

// What the store holds about the season's league.
struct LeagueFacts {
  bool topLeague = false;              // "lige_4{s}" present
  int league = 1;                      // 1-3: the highest of "lige_3{s}", "lige_2{s}" present
  std::array<bool, 6> steps{};         // "pele_lige_{L}{t}{s}" present, for t = 1..6
  std::optional<int> goldenStep;       // "lock_pele{L}{s}" of leagues 2 and 3, when present
};

// What the header's league widgets show.
struct LeagueDisplay {
  bool cups = false;       // the cup badge and both top-league objects
  bool stepBars = false;   // both step bars
  int sliderValue = 1;     // each bar's slider: the last step reached, 1-6
  int barPicture = 0;      // entry of the step bars' league pictures (lige_sprit_br)
  int leaguePicture = 0;   // entry of both league pictures (lige_sprit)
  int marker = -1;         // the step marker shown on each bar, 0-5; -1 none
};

LeagueDisplay LeagueDisplayOf(const LeagueFacts& facts);

inline constexpr int kLeagueGifts = 18;
inline constexpr int kTrackGifts = 60;

// A gift's stored value: nullopt when its key is absent; 0 means earned and not yet claimed.
using GiftLookup = std::function<std::optional<int>(int gift)>;

// League gifts 1-18 waiting to be claimed.
int UnclaimedLeagueGifts(const GiftLookup& leagueGift);

// Crown-track gifts waiting to be claimed among the tiers the crowns reached: one tier per ten
// crowns past the first, at most sixty; the golden-ticket row counts only with the season offer.
int UnclaimedTrackGifts(int crowns, bool seasonOffer, const GiftLookup& freeGift,
                        const GiftLookup& ticketGift);

// The searching caption's dots after one more beat: "." -> ".." -> "..." -> ".".
std::string NextCaptionDots(const std::string& dots);

}  // namespace zelvaro
