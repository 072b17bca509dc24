#pragma once

#include <optional>
#include <span>

#include "progression/rules/CardRules.h"
#include "progression/rules/RandomSource.h"

// The draw of one card from a pack.
namespace zelvaro::rules {

// What the draw needs to know of one card of the working copy.
struct DrawCandidate {
  Rarity2 rarity = Rarity2::Common;
  bool unlocked = false;  // the store holds {key}on_locked
};

inline constexpr float kEpicBelow = 0.055f;  // 5.5 %
inline constexpr float kRareBelow = 0.15f;   // 9.5 %; the remaining 85 % Common
inline constexpr float kDefaultLockedPenalty = 0.35f;

// The rarity a uniform value u in [0, 1] asks for.
Rarity2 TargetRarity(float u);

// Draws one card (GetRandomCard without the removal): the target rarity from one uniform
// value, the candidates of that rarity (all cards when none), each weighing 1 when unlocked and
// `lockedPenalty` otherwise, then a weighted walk on a second uniform value; a uniform pick when
// the weights sum to 0 or less. The index into `cards`; none for an empty list.
std::optional<std::size_t> DrawCardIndex(std::span<const DrawCandidate> cards, float lockedPenalty,
                                         RandomSource& random);

}  // namespace zelvaro::rules
