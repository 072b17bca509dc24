#pragma once

// Where pictures become textures the renderer can draw: the SDL backend keeps GPU (or software)
// textures, the headless backend only their sizes. Text and art hold TextureIds, never SDL types.

#include <cstdint>

#include "engine/render/PixelImage.h"

namespace zelvaro {

using TextureId = std::uint32_t;  // 0 = none: drawn as untextured (plain colour) geometry
inline constexpr TextureId kNoTexture = 0;

struct TextureSize {
  int width = 0;
  int height = 0;
};

class TextureStore {
 public:
  virtual ~TextureStore() = default;
  // A new texture holding a copy of image. Returns kNoTexture when the backend cannot make one
  // (logged by the backend); callers then draw nothing for it.
  virtual TextureId CreateTexture(const PixelImage& image) = 0;
  // Replaces the pixels of a texture of the same size.
  virtual void UpdateTexture(TextureId texture, const PixelImage& image) = 0;
  virtual void DestroyTexture(TextureId texture) = 0;
  virtual TextureSize SizeOf(TextureId texture) const = 0;
};

}  // namespace zelvaro
