/*
 * Holds the fixed table of pack kinds and the draws and prices that go with it. Lookups by star
 * count or stored name return pointers into that table, so they stay valid for the whole run and
 * must not be freed. Chance comes in through the RandomSource argument.
 */
#include "progression/rules/PackKinds.h"

#include <cmath>

namespace zelvaro::rules {
namespace {

// Rows must stay in star order, because PackKindOf reads row stars - 1 without checking the row's
// own number.
constexpr std::array<PackKind, kPackKinds> kKinds = {{
    {1, "chest1star", "پک\nیک ستاره", "پک 1 ستاره", "20 - 35", "5 - 7", "1 ساعت", 3600, 4, 20,
     35, 1, 10},
    {2, "chest2star", "پک\nدو ستاره", "پک 2 ستاره", "35 - 50", "7 - 10", "5 ساعت", 18000, 5, 35,
     58, 3, 50},
    {3, "chest3star", "پک\nسه ستاره", "پک 3 ستاره", "50 - 75", "10 - 13", "10 ساعت", 36000, 6,
     50, 75, 5, 100},
    {4, "chest4star", "پک\nچهار ستاره", "پک 4 ستاره", "75 - 100", "13 - 20", "20 ساعت", 72000, 7,
     75, 100, 7, 200},
}};

}  // namespace

const PackKind* PackKindOf(int stars) {
  if (stars < 1 || stars > kPackKinds) return nullptr;
  return &kKinds[stars - 1];
}

const PackKind* PackKindNamed(std::string_view storedName) {
  for (const PackKind& kind : kKinds) {
    if (kind.storedName == storedName) return &kind;
  }
  return nullptr;
}

int GemPriceForRemaining(float secondsLeft) {
  // Written as a negated comparison so that NaN, which is not greater than 0, also costs nothing.
  if (!(secondsLeft > 0)) return 0;
  const double whole = std::trunc(static_cast<double>(secondsLeft));
  return static_cast<int>(whole / kSecondsPerGem);
}

int GrantedKindFor(int x) {
  if (x < 50) return 1;
  if (x < 80) return 2;
  if (x < 95) return 3;
  return 4;
}

int DrawGrantedKind(RandomSource& random) { return GrantedKindFor(random.Range(0, 100)); }

int DrawPackCoins(const PackKind& kind, RandomSource& random) {
  return random.Range(kind.coinMin, kind.coinEnd);
}

int DrawCardPoints(RandomSource& random) { return random.Range(2, 6); }

int StepsToReveal(const PackKind& kind, int stored) {
  return stored > 0 && stored <= kind.draws ? stored : kind.draws;
}

}  // namespace zelvaro::rules
