/*
 * Scans the samples once for the largest magnitude; an empty sound gives 0.
 */
#include "engine/audio/Pcm.h"

#include <algorithm>
#include <cmath>

namespace zelvaro::audio {

float Pcm::peak() const {
  float largest = 0;
  for (float sample : samples) largest = std::max(largest, std::abs(sample));
  return largest;
}

}  // namespace zelvaro::audio
