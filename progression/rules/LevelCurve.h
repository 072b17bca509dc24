#pragma once

#include <cstdint>

// The player's level and experience (1-200 on a quadratic curve).
namespace zelvaro::rules {

// Scene settings of the curve.
struct LevelCurveSettings {
  std::int32_t maxLevel = 200;
  std::int32_t baseHpNeed = 300;
  std::int32_t curveFactor = 8;
};

// Experience needed to leave `level`: factor x L'^2 + base with L' clamped to [1, maxLevel],
// computed in 64 bits and kept within [1, 2^31 - 1].
std::int32_t HpNeedForLevel(std::int32_t level, const LevelCurveSettings& curve);

struct LevelState {
  std::int32_t level = 1;
  std::int32_t hp = 0;     // experience toward the next level
  std::int32_t hpMax = 0;  // need(level) as last computed
};

// A stored pair as the start reads it: level 1 when <= 0, maxLevel above it; hp 0 when negative.
LevelState StartingLevel(std::int32_t storedLevel, std::int32_t storedHp,
                         const LevelCurveSettings& curve);

// Converts surplus experience into levels (CarryLevel); returns the levels gained.
std::int32_t CarryLevel(LevelState& state, const LevelCurveSettings& curve);

// AddHP without the panel: amounts <= 0 change nothing; at the top level experience fills up
// to need(maxLevel) and stays. Returns the levels gained.
std::int32_t AddExperience(LevelState& state, std::int32_t amount, const LevelCurveSettings& curve);

// Experience shown on the bars: hp clamped to [0, need(level)].
std::int32_t ShownExperience(const LevelState& state, const LevelCurveSettings& curve);

}  // namespace zelvaro::rules
