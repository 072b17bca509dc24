/*
 * Moves pictures between PixelImage and PNG files through temporary SDL surfaces, which are freed
 * before either function returns.
 */
#include "engine/render/Screenshot.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

namespace zelvaro {

Result<void> WritePng(const PixelImage& image, const std::string& path) {
  if (image.empty()) return MakeError("an empty picture cannot be saved");
  // The surface borrows the image's pixels without copying, so the image must outlive it, and
  // freeing it leaves them alone. The cast is needed because SDL takes a non-const pointer.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4,
      SDL_PIXELFORMAT_ABGR8888);
  if (surface == nullptr) return MakeError(std::string("cannot wrap the picture: ") + SDL_GetError());
  const int failed = IMG_SavePNG(surface, path.c_str());
  SDL_FreeSurface(surface);
  if (failed != 0) return MakeError("cannot write " + path + ": " + IMG_GetError());
  return {};
}

Result<PixelImage> ReadPng(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (loaded == nullptr) return MakeError("cannot read " + path + ": " + IMG_GetError());
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  if (rgba == nullptr) return MakeError("cannot convert " + path + ": " + SDL_GetError());
  PixelImage image(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  // SDL may pad its rows, so pitch can exceed width * 4; copying row by row drops the padding,
  // which PixelImage doesn't have.
  for (int row = 0; row < rgba->h; ++row) {
    std::memcpy(image.pixel(0, row), static_cast<const std::uint8_t*>(rgba->pixels) + row * rgba->pitch,
                static_cast<std::size_t>(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return image;
}

}  // namespace zelvaro
