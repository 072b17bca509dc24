#pragma once

#include <cstdint>

namespace zelvaro::rules {

// Where the progression rules take their chance from, so a test or a benchmark can replay a
// fixed sequence. The two draws follow the game's conventions.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Uniform in the closed range [0, 1].
  virtual float Unit() = 0;
  // Uniform integer in [min, max); min when the range is empty.
  virtual int Range(int min, int max) = 0;
};

// The game's own randomness (common/base/Random.h).
class GameRandom final : public RandomSource {
 public:
  float Unit() override;
  int Range(int min, int max) override;
};

// A reproducible sequence from a seed (SplitMix64), the same on every machine.
class SeededRandom final : public RandomSource {
 public:
  explicit SeededRandom(std::uint64_t seed) : state_(seed) {}
  float Unit() override;
  int Range(int min, int max) override;

 private:
  std::uint64_t Next();
  std::uint64_t state_;
};

}  // namespace zelvaro::rules
