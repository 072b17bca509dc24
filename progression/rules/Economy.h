#pragma once

#include <array>
#include <optional>

#include "progression/rules/RandomSource.h"

// Prices and amounts of the coin shop and the reward panels.
namespace zelvaro::rules {

struct CoinOffer {
  int coins;
  int gems;
};
inline constexpr std::array<CoinOffer, 5> kCoinOffers = {
    {{300, 15}, {650, 30}, {1500, 75}, {2500, 125}, {5000, 250}}};

// The gem price of an offer of `coins`; none for an amount that is not on offer.
std::optional<int> CoinOfferPrice(int coins);

// A balance as the screens and the spending checks read it: a stored negative count (a damaged
// or tampered profile) reads as 0, so nothing can be bought on it and nothing lowers it further.
int ReadableBalance(int stored);

// Reward panels: coins uniform in [50, 150), gems uniform in [5, 10).
int DrawRewardCoins(RandomSource& random);
int DrawRewardGems(RandomSource& random);

inline constexpr int kLevelUpCoins = 200;
inline constexpr int kStarterCoins = 5000;
inline constexpr int kStarterGems = 12;

}  // namespace zelvaro::rules
