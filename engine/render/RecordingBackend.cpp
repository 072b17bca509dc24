/*
 * Hands out texture ids and remembers their sizes, and copies each submitted list while adding up
 * its draw calls; Present moves that sum to the finished frame's figure, which then stays steady
 * while the next frame is built.
 */
#include "engine/render/RecordingBackend.h"

namespace zelvaro {

TextureId RecordingBackend::CreateTexture(const PixelImage& image) {
  if (image.empty()) return kNoTexture;
  textures_[next_texture_] = {image.width, image.height};
  return next_texture_++;
}

// Nothing to do: no pixels are kept, and the recorded size stays as created.
void RecordingBackend::UpdateTexture(TextureId, const PixelImage&) {}

void RecordingBackend::DestroyTexture(TextureId texture) { textures_.erase(texture); }

TextureSize RecordingBackend::SizeOf(TextureId texture) const {
  auto found = textures_.find(texture);
  return found == textures_.end() ? TextureSize{} : found->second;
}

void RecordingBackend::BeginFrame(const Screen& screen) {
  screen_ = screen;
  draw_calls_this_frame_ = 0;
}

void RecordingBackend::Submit(const DrawList& list) {
  last_list_ = list;
  draw_calls_this_frame_ += list.drawCallCount();
}

void RecordingBackend::Present() {
  draw_calls_last_frame_ = draw_calls_this_frame_;
  ++frames_presented_;
}

Result<PixelImage> RecordingBackend::ReadPixels() {
  return MakeError("the recording backend keeps no pixels");
}

}  // namespace zelvaro
