#pragma once

// A texture store that keeps the pictures it is given, so tests can look at atlas pages.

#include <map>

#include "engine/render/TextureStore.h"

namespace zelvaro::testing {

class FakeTextureStore : public TextureStore {
 public:
  TextureId CreateTexture(const PixelImage& image) override {
    TextureId id = next_++;
    images_[id] = image;
    return id;
  }
  void UpdateTexture(TextureId texture, const PixelImage& image) override { images_[texture] = image; }
  void DestroyTexture(TextureId texture) override { images_.erase(texture); }
  TextureSize SizeOf(TextureId texture) const override {
    auto found = images_.find(texture);
    return found == images_.end() ? TextureSize{} : TextureSize{found->second.width, found->second.height};
  }
  const PixelImage& image(TextureId texture) const { return images_.at(texture); }
  std::size_t count() const { return images_.size(); }

 private:
  TextureId next_ = 1;
  std::map<TextureId, PixelImage> images_;
};

}  // namespace zelvaro::testing
