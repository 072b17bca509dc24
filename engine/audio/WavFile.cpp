/*
 * Builds the whole file image in memory: a 44-byte header written field by field through the Put
 * overloads, then the samples as 16-bit integers.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <string_view>

namespace zelvaro::audio {
namespace {

// Writes the lowest byte first, as RIFF requires: 44100 in 4 bytes becomes 44 AC 00 00 in hex.
void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void Put(std::vector<std::uint8_t>& out, std::string_view tag) {
  out.insert(out.end(), tag.begin(), tag.end());
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(const Pcm& sound) {
  constexpr int kBytesPerSample = 2;
  const auto data_bytes = static_cast<std::uint32_t>(sound.samples.size() * kBytesPerSample);
  const auto rate = static_cast<std::uint32_t>(sound.sampleRate);
  std::vector<std::uint8_t> out;
  out.reserve(44 + data_bytes);
  Put(out, "RIFF");
  // Counts what follows this field: the other 36 header bytes plus the samples.
  Put(out, 36 + data_bytes, 4);
  Put(out, "WAVE");
  Put(out, "fmt ");
  Put(out, 16, 4);  // the format block's size
  Put(out, 1, 2);   // integer PCM
  Put(out, 1, 2);   // one channel
  Put(out, rate, 4);
  Put(out, rate * kBytesPerSample, 4);
  Put(out, kBytesPerSample, 2);
  Put(out, 16, 2);
  Put(out, "data");
  Put(out, data_bytes, 4);
  out.resize(44 + data_bytes);
  std::uint8_t* write = out.data() + 44;
  for (float sample : sound.samples) {
    const float scaled = std::clamp(sample, -1.0f, 1.0f) * 32767.0f;
    // The cast cuts towards zero, so half is first added away from zero to round: -0.5 scales to
    // -16383.5 and is stored as -16384.
    const auto value = static_cast<std::int16_t>(scaled < 0 ? scaled - 0.5f : scaled + 0.5f);
    const auto bits = static_cast<std::uint16_t>(value);
    *write++ = static_cast<std::uint8_t>(bits);
    *write++ = static_cast<std::uint8_t>(bits >> 8);
  }
  return out;
}

}  // namespace zelvaro::audio
