#pragma once

// Synthesised sound as mono float samples, -1 to 1, at one sample rate.

#include <cstddef>
#include <vector>

namespace zelvaro::audio {

inline constexpr int kSampleRate = 44100;  // samples per second of every synthesised sound

struct Pcm {
  int sampleRate = kSampleRate;
  std::vector<float> samples;

  float seconds() const { return static_cast<float>(samples.size()) / sampleRate; }
  // The largest absolute sample, 0 for silence.
  float peak() const;
};

}  // namespace zelvaro::audio
