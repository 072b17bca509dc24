#pragma once

// A texture store in memory that keeps every picture it was given, so tests look at the pixels
// the text layer made and at which textures it destroyed.

#include <map>
#include <set>

#include "engine/render/TextureStore.h"

namespace zelvaro {

class FakeTextureStore : public TextureStore {
 public:
  TextureId CreateTexture(const PixelImage& image) override {
    TextureId id = next_++;
    images_[id] = image;
    return id;
  }
  void UpdateTexture(TextureId texture, const PixelImage& image) override {
    images_[texture] = image;
  }
  void DestroyTexture(TextureId texture) override {
    images_.erase(texture);
    destroyed_.insert(texture);
  }
  TextureSize SizeOf(TextureId texture) const override {
    auto found = images_.find(texture);
    return found == images_.end() ? TextureSize{}
                                  : TextureSize{found->second.width, found->second.height};
  }

  const PixelImage& image(TextureId texture) const { return images_.at(texture); }
  bool alive(TextureId texture) const { return images_.count(texture) == 1; }
  std::size_t aliveCount() const { return images_.size(); }
  const std::set<TextureId>& destroyed() const { return destroyed_; }

 private:
  TextureId next_ = 1;
  std::map<TextureId, PixelImage> images_;
  std::set<TextureId> destroyed_;
};

}  // namespace zelvaro
