#include "progression/rules/RandomSource.h"

#include "common/base/Random.h"

namespace zelvaro::rules {

float GameRandom::Unit() { return Random::Range(0.0f, 1.0f); }

int GameRandom::Range(int min, int max) { return Random::Range(min, max); }

std::uint64_t SeededRandom::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// 24 random bits over 2^24 - 1, so both ends of [0, 1] can come out, as the game's draw allows.
float SeededRandom::Unit() {
  return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

int SeededRandom::Range(int min, int max) {
  if (max <= min) return min;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<int>(min + static_cast<std::int64_t>(Next() % span));
}

}  // namespace zelvaro::rules
