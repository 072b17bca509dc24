/*
 * Picks one card in two stages: a first random value settles the rarity, then a second settles the
 * card among the candidates. ForEachCandidate walks the same candidates in the same order on each
 * pass, which lets the summing pass and the picking pass agree without a stored list.
 */
#include "progression/rules/CardDraw.h"


namespace zelvaro::rules {

Rarity2 TargetRarity(float u) {
  if (u < kEpicBelow) return Rarity2::Epic;
  if (u < kRareBelow) return Rarity2::Rare;
  return Rarity2::Common;
}

namespace {

// Visits the cards of the target rarity in order, or every card when none has it, until the
// visitor returns false; nothing is allocated.
template <typename Visit>
void ForEachCandidate(std::span<const DrawCandidate> cards, Rarity2 target, Visit visit) {
  bool any = false;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    if (cards[i].rarity == target) {
      any = true;
      if (!visit(i)) return;
    }
  }
  if (any) return;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    if (!visit(i)) return;
  }
}

}  // namespace

std::optional<std::size_t> DrawCardIndex(std::span<const DrawCandidate> cards, float lockedPenalty,
                                         RandomSource& random) {
  if (cards.empty()) return std::nullopt;
  const Rarity2 target = TargetRarity(random.Unit());
  auto weight = [&](std::size_t i) { return cards[i].unlocked ? 1.0f : lockedPenalty; };
  float sum = 0;
  int count = 0;
  std::size_t first = 0;
  ForEachCandidate(cards, target, [&](std::size_t i) {
    if (count == 0) first = i;
    sum += weight(i);
    ++count;
    return true;
  });
  // Written as a negated test so that a NaN sum also takes the uniform pick.
  if (!(sum > 0)) {
    int pick = random.Range(0, count);
    std::optional<std::size_t> chosen;
    ForEachCandidate(cards, target, [&](std::size_t i) {
      if (pick-- > 0) return true;
      chosen = i;
      return false;
    });
    return chosen;
  }
  // With weights 1 and 0.35 the sum is 1.35; a random 0.8 gives x = 1.08, the first card leaves
  // 0.08, and 0.35 exceeds that, so the second is chosen.
  float x = sum * random.Unit();
  std::optional<std::size_t> chosen;
  ForEachCandidate(cards, target, [&](std::size_t i) {
    if (weight(i) > x) {
      chosen = i;
      return false;
    }
    x -= weight(i);
    return true;
  });
  // A random value of 1, or rounding, can let the walk run out without a choice; the first
  // candidate then stands in.
  return chosen ? chosen : std::optional<std::size_t>(first);
}

}  // namespace zelvaro::rules
