#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "progression/rules/RandomSource.h"

// The four pack kinds (one to four stars), their constants and prices.
namespace zelvaro::rules {

struct PackKind {
  int stars;                      // kind 1-4
  std::string_view storedName;    // "chest{k}star", the value of pack{n}
  std::string_view slotTitle;     // on the slot
  std::string_view dialogTitle;   // on the pack dialog
  std::string_view coinText;      // labels only: the coins granted follow coinMin/coinEnd
  std::string_view cardText;
  std::string_view durationText;
  int durationSeconds;
  int draws;      // reveal steps of the opening: draws - 2 cards, then the coins, then the gems
  int coinMin;    // coins granted: uniform integer in [coinMin, coinEnd)
  int coinEnd;
  int gems;       // gems granted
  int gemPrice;   // gems to open it at once while another pack runs: duration / 360
};

inline constexpr int kPackKinds = 4;
inline constexpr int kPackSlots = 4;
// League and crown-track gift packs open at once through this slot number, which has no view
// and no timer.
inline constexpr int kGiftPackSlot = 5;
inline constexpr int kSecondsPerGem = 360;

// Kind 1-4; nullptr otherwise.
const PackKind* PackKindOf(int stars);
// The kind a stored pack{n} names; nullptr for any other text (an empty or damaged slot).
const PackKind* PackKindNamed(std::string_view storedName);

// Gems that open a running pack at once: one per full six minutes left, from the integer part
// of the seconds left (3599 s cost 9, 359 s cost 0). Negative or not-a-number counts as 0.
int GemPriceForRemaining(float secondsLeft);

// The kind of a pack a won match grants, from x uniform in [0, 100): 1 below 50, 2 below 80,
// 3 below 95, else 4 (weights 50, 30, 15, 5).
int GrantedKindFor(int x);
int DrawGrantedKind(RandomSource& random);

// Coins of an opened pack, drawn when the player presses it.
int DrawPackCoins(const PackKind& kind, RandomSource& random);

// Card points one revealed card adds: uniform integer 2-5.
int DrawCardPoints(RandomSource& random);

// The reveal step an opening resumes from: `stored` (geft_chest{n}) when it lies inside the
// kind's sequence, else the kind's full count.
int StepsToReveal(const PackKind& kind, int stored);

// The slot states of pack{n}'s companion chest{n}.
inline constexpr std::string_view kChestClose = "close";
inline constexpr std::string_view kChestOpening = "opening";
inline constexpr std::string_view kChestOpened = "opened";
inline constexpr std::string_view kChestQueued = "insaf";

}  // namespace zelvaro::rules
