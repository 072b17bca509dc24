#pragma once

// A RIFF/WAVE file image of a sound: 16-bit signed little-endian PCM, mono. Samples beyond -1..1
// are clamped. The mixer loads its chunks from these images, so SDL converts them to whatever
// format the device opened with.

#include <cstdint>
#include <vector>

#include "engine/audio/Pcm.h"

namespace zelvaro::audio {

std::vector<std::uint8_t> EncodeWav(const Pcm& sound);

}  // namespace zelvaro::audio
