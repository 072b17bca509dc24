/*
 * Times four progression rules as plain calls, with no App, store or scene behind them. Results go
 * to DoNotOptimize so the compiler cannot drop the calls, and the random draws start from fixed
 * seeds so runs are comparable.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "progression/rules/CardCatalogue.h"
#include "progression/rules/CardDraw.h"
#include "progression/rules/Ladder.h"
#include "progression/rules/LevelCurve.h"
#include "progression/rules/PackKinds.h"

namespace zelvaro::rules {
namespace {

std::vector<DrawCandidate> Candidates() {
  std::vector<DrawCandidate> cards;
  int i = 0;
  // Marks positions 0, 3, 6 and so on as unlocked: 6 of 16 cards.
  for (const CardDef& card : FallbackCatalogue()) cards.push_back({card.rarity, i++ % 3 == 0});
  return cards;
}

// One card drawn from the sixteen fallback cards, a third of them unlocked.
void BM_DrawCard(benchmark::State& state) {
  const std::vector<DrawCandidate> cards = Candidates();
  SeededRandom random(1);
  for (auto _ : state) benchmark::DoNotOptimize(DrawCardIndex(cards, kDefaultLockedPenalty, random));
}
BENCHMARK(BM_DrawCard);

void BM_GrantedKind(benchmark::State& state) {
  SeededRandom random(2);
  for (auto _ : state) benchmark::DoNotOptimize(DrawGrantedKind(random));
}
BENCHMARK(BM_GrantedKind);

void BM_LadderWinAndLoss(benchmark::State& state) {
  LadderStanding standing{3, 4, 2, 9, false};
  for (auto _ : state) {
    benchmark::DoNotOptimize(ApplyWin(standing));
    benchmark::DoNotOptimize(ApplyLoss(standing));
    // Moves the step on from 4 to 5, 6, then back to 1, so the rules meet different standings
    // instead of one repeated case.
    standing.step = standing.step % 6 + 1;
    ++standing.winsMax;
  }
}
BENCHMARK(BM_LadderWinAndLoss);

void BM_LevelCarry(benchmark::State& state) {
  const LevelCurveSettings curve;
  for (auto _ : state) {
    // Starts afresh each time, so every iteration carries the same 50,000 experience from the same
    // level.
    LevelState level{1, 0, 0};
    benchmark::DoNotOptimize(AddExperience(level, 50'000, curve));
  }
}
BENCHMARK(BM_LevelCarry);

}  // namespace
}  // namespace zelvaro::rules
