#pragma once

#include <cstdint>

namespace zelvaro {

// Game randomness: a fast generator per thread, seeded from the secure source at the thread's
// first draw, or by Seed for reproducible runs. Not for secrets (see SecureRandom.h).
class Random {
 public:
  // Uniform in the closed range [min, max]; both ends can come out. Order of the ends does not
  // matter: the value lies between them.
  static float Range(float min, float max);
  // Uniform in [min, max). Returns min when the range is empty (max <= min).
  static int Range(int min, int max);
  // Restarts the calling thread's generator; the same seed gives the same draws.
  static void Seed(std::uint64_t seed);
};

}  // namespace zelvaro
