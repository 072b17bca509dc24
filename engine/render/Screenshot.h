#pragma once

// Frames as PNG files (SDL2_image): what `zelvaro --screenshot` writes and its tests read back.

#include <string>

#include "common/base/Result.h"
#include "engine/render/PixelImage.h"

namespace zelvaro {

// Writes image (straight-alpha RGBA) as a PNG at path, replacing a file there.
Result<void> WritePng(const PixelImage& image, const std::string& path);
// Reads a PNG (or any format SDL2_image knows) as RGBA.
Result<PixelImage> ReadPng(const std::string& path);

}  // namespace zelvaro
