/*
 * Draws random numbers from a Mersenne Twister that each thread owns, so draws need no lock and
 * Seed affects the calling thread alone.
 */
#include "common/base/Random.h"

#include <openssl/rand.h>

#include <algorithm>
#include <random>

namespace zelvaro {
namespace {

std::uint64_t FreshSeed() {
  std::uint64_t seed = 0;
  if (RAND_bytes(reinterpret_cast<unsigned char*>(&seed), sizeof seed) != 1) {
    seed = (static_cast<std::uint64_t>(std::random_device{}()) << 32) | std::random_device{}();
  }
  return seed;
}

std::mt19937_64& Generator() {
  thread_local std::mt19937_64 generator(FreshSeed());
  return generator;
}

}  // namespace

float Random::Range(float min, float max) {
  // 24 random bits cover every step of a float's mantissa; dividing by 2^24 - 1 (not 2^24)
  // makes 1 reachable, so the range is closed.
  constexpr std::uint64_t kSteps = (1u << 24) - 1;
  // The shift keeps the top 24 bits, 0 to 16777215, so the fraction runs from 0 to 1: Range(2, 4)
  // gives 4 for the highest draw.
  const double fraction = static_cast<double>(Generator()() >> 40) / kSteps;
  const double value = min + fraction * (static_cast<double>(max) - min);
  return std::clamp(static_cast<float>(value), std::min(min, max), std::max(min, max));
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // The distribution includes both its ends, hence max - 1: Range(0, 3) draws 0, 1 or 2.
  std::uniform_int_distribution<long long> distribution(min, static_cast<long long>(max) - 1);
  return static_cast<int>(distribution(Generator()));
}

void Random::Seed(std::uint64_t seed) {
  Generator().seed(seed);
}

}  // namespace zelvaro
