#pragma once

// A backend that draws nothing: it keeps texture sizes, counts frames and draw calls, and keeps
// a copy of the last frame's draw lists, so tests and headless runs see what would be drawn.

#include <cstdint>
#include <map>

#include "engine/render/RenderBackend.h"

namespace zelvaro {

class RecordingBackend : public RenderBackend {
 public:
  TextureId CreateTexture(const PixelImage& image) override;
  void UpdateTexture(TextureId texture, const PixelImage& image) override;
  void DestroyTexture(TextureId texture) override;
  TextureSize SizeOf(TextureId texture) const override;

  void BeginFrame(const Screen& screen) override;
  void Submit(const DrawList& list) override;
  void Present() override;
  Result<PixelImage> ReadPixels() override;
  std::size_t drawCallsLastFrame() const override { return draw_calls_last_frame_; }

  // The last Submit's list (a frame submits one).
  const DrawList& lastList() const { return last_list_; }
  const Screen& lastScreen() const { return screen_; }
  std::uint64_t framesPresented() const { return frames_presented_; }
  std::size_t textureCount() const { return textures_.size(); }

 private:
  std::map<TextureId, TextureSize> textures_;
  TextureId next_texture_ = 1;
  Screen screen_;
  DrawList last_list_;
  std::size_t draw_calls_this_frame_ = 0;
  std::size_t draw_calls_last_frame_ = 0;
  std::uint64_t frames_presented_ = 0;
};

}  // namespace zelvaro
