/*
 * Prices coin offers by exact amount, so 300 costs 15 gems and 301 has no price, floors balances
 * and draws reward amounts.
 */
#include "progression/rules/Economy.h"

#include <algorithm>

namespace zelvaro::rules {

std::optional<int> CoinOfferPrice(int coins) {
  for (const CoinOffer& offer : kCoinOffers) {
    if (offer.coins == coins) return offer.gems;
  }
  return std::nullopt;
}

int ReadableBalance(int stored) { return std::max(stored, 0); }

int DrawRewardCoins(RandomSource& random) { return random.Range(50, 150); }

int DrawRewardGems(RandomSource& random) { return random.Range(5, 10); }

}  // namespace zelvaro::rules
