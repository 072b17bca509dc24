/*
 * Keeps a player's level and experience in step on a quadratic curve. StartingLevel cleans a
 * stored pair but carries nothing over, so surplus experience waits until CarryLevel runs,
 * directly or through AddExperience. The top level is a special state where experience fills one
 * bar and the rest is dropped.
 */
#include "progression/rules/LevelCurve.h"

#include <algorithm>
#include <limits>

#include "progression/rules/CardRules.h"

namespace zelvaro::rules {

std::int32_t HpNeedForLevel(std::int32_t level, const LevelCurveSettings& curve) {
  const std::int64_t clamped = std::clamp(level, 1, std::max(1, curve.maxLevel));
  const std::int64_t need = std::int64_t{curve.curveFactor} * clamped * clamped + curve.baseHpNeed;
  // A need of at least 1 makes each round of CarryLevel's loop use up experience, so the loop ends
  // even with odd settings.
  if (need < 2) return 1;
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(need, std::numeric_limits<std::int32_t>::max()));
}

LevelState StartingLevel(std::int32_t storedLevel, std::int32_t storedHp,
                         const LevelCurveSettings& curve) {
  LevelState state;
  state.level = storedLevel <= 0 ? 1 : std::min(storedLevel, curve.maxLevel);
  state.hp = std::max(storedHp, 0);
  state.hpMax = HpNeedForLevel(state.level, curve);
  return state;
}

namespace {

void HoldAtTop(LevelState& state, const LevelCurveSettings& curve) {
  state.level = curve.maxLevel;
  state.hpMax = HpNeedForLevel(curve.maxLevel, curve);
  state.hp = std::clamp(state.hp, 0, state.hpMax);
}

}  // namespace

std::int32_t CarryLevel(LevelState& state, const LevelCurveSettings& curve) {
  if (state.level >= curve.maxLevel) {
    HoldAtTop(state, curve);
    return 0;
  }
  std::int32_t gained = 0;
  std::int32_t need = HpNeedForLevel(state.level, curve);
  // From level 1 with 700 experience, 308 and then 332 are paid, leaving level 3 with 60 of 372
  // and a gain of 2.
  while (state.hp >= need) {
    state.hp -= need;
    ++gained;
    ++state.level;
    // Stops here because the top level cannot be left; HoldAtTop cuts what remains to one full
    // bar.
    if (state.level == curve.maxLevel) {
      HoldAtTop(state, curve);
      return gained;
    }
    need = HpNeedForLevel(state.level, curve);
  }
  state.hpMax = need;
  return gained;
}

std::int32_t AddExperience(LevelState& state, std::int32_t amount,
                           const LevelCurveSettings& curve) {
  if (amount <= 0) return 0;
  if (state.level < curve.maxLevel) {
    state.hp = SaturatingAdd(state.hp, amount);
    return CarryLevel(state, curve);
  }
  state.hp = std::clamp(SaturatingAdd(state.hp, amount), 0, HpNeedForLevel(curve.maxLevel, curve));
  return 0;
}

std::int32_t ShownExperience(const LevelState& state, const LevelCurveSettings& curve) {
  return std::clamp(state.hp, 0, HpNeedForLevel(state.level, curve));
}

}  // namespace zelvaro::rules
