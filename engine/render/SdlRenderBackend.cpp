/*
 * Draws a frame's lists with SDL and owns the renderer, the textures behind its ids and, off
 * screen, the surface drawn into. BeginFrame must come first, as it sets the height by which
 * Submit turns y-up coordinates into SDL's y-down ones. Submit converts all vertices into shared
 * buffers, then walks the steps in order through Fill and Draw. Present shows the result and
 * closes the draw-call count.
 */
#include "engine/render/SdlRenderBackend.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/base/Log.h"

namespace zelvaro {

// Kept between frames so that their memory is reused. The list's unsigned indices are copied to
// int, the type SDL_RenderGeometry takes.
struct SdlRenderBackend::Buffers {
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
};

namespace {

std::string SdlError(const std::string& what) { return what + ": " + SDL_GetError(); }

SDL_Color ToSdl(Color color) { return {color.r8(), color.g8(), color.b8(), color.a8()}; }

// A rectangle in SDL's rows from the top; edges rounded so tiled rectangles meet exactly.
SDL_Rect ToSdlRect(const RectF& area, float screen_height) {
  // Edges are rounded, not sizes: strips from 0 to 10.5 and 10.5 to 21 become 0 to 11 and 11 to
  // 21, while two widths rounded to 11 would overlap.
  const int left = static_cast<int>(std::lround(area.x));
  const int right = static_cast<int>(std::lround(area.xMax()));
  // The upper edge becomes the smaller row: with a height of 1080, y from 0 to 540 gives rows 540
  // to 1080.
  const int top = static_cast<int>(std::lround(screen_height - area.yMax()));
  const int bottom = static_cast<int>(std::lround(screen_height - area.y));
  return {left, top, right - left, bottom - top};
}

}  // namespace

// Takes ownership of both pointers; surface is null for a window's renderer.
SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer, SDL_Surface* surface)
    : renderer_(renderer), surface_(surface), buffers_(std::make_unique<Buffers>()) {}

Result<std::unique_ptr<SdlRenderBackend>> SdlRenderBackend::ForWindow(SDL_Window* window,
                                                                      RendererKind kind,
                                                                      bool vsync) {
  Uint32 flags = kind == RendererKind::Software ? SDL_RENDERER_SOFTWARE : 0;
  if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
  // Vsync is a wish, not a condition: when no renderer can be had with it, one without it is tried
  // before failing.
  if (renderer == nullptr && vsync) {
    renderer = SDL_CreateRenderer(window, -1, flags & ~SDL_RENDERER_PRESENTVSYNC);
  }
  if (renderer == nullptr) return MakeError(SdlError("cannot create a renderer"));
  return std::unique_ptr<SdlRenderBackend>(new SdlRenderBackend(renderer, nullptr));
}

Result<std::unique_ptr<SdlRenderBackend>> SdlRenderBackend::Offscreen(int width, int height) {
  if (width <= 0 || height <= 0) return MakeError("an offscreen surface needs a positive size");
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
  if (surface == nullptr) return MakeError(SdlError("cannot create an offscreen surface"));
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (renderer == nullptr) {
    SDL_FreeSurface(surface);
    return MakeError(SdlError("cannot create a software renderer"));
  }
  return std::unique_ptr<SdlRenderBackend>(new SdlRenderBackend(renderer, surface));
}

SdlRenderBackend::~SdlRenderBackend() {
  // The order matters: textures belong to the renderer, and the software renderer draws into
  // surface_, so the surface goes last.
  for (auto& [id, texture] : textures_) SDL_DestroyTexture(texture.texture);
  SDL_DestroyRenderer(renderer_);
  if (surface_ != nullptr) SDL_FreeSurface(surface_);
}

TextureId SdlRenderBackend::CreateTexture(const PixelImage& image) {
  if (image.empty()) return kNoTexture;
  SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888,
                                           SDL_TEXTUREACCESS_STATIC, image.width, image.height);
  if (texture == nullptr) {
    LogError("[Engine] " + SdlError("cannot create a " + std::to_string(image.width) + "x" +
                                    std::to_string(image.height) + " texture"));
    return kNoTexture;
  }
  // Textured geometry blends by the texture's own mode, not by the draw mode set in Draw, so
  // transparency depends on this call.
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_UpdateTexture(texture, nullptr, image.rgba.data(), image.width * 4);
  // Ids count up and aren't reused, so a stale id finds no texture instead of a newer one.
  textures_[next_texture_] = {texture, {image.width, image.height}};
  return next_texture_++;
}

void SdlRenderBackend::UpdateTexture(TextureId texture, const PixelImage& image) {
  auto found = textures_.find(texture);
  if (found == textures_.end()) return;
  // An SDL texture's size is fixed at creation; on a mismatch the old pixels stay.
  if (found->second.size.width != image.width || found->second.size.height != image.height) {
    LogError("[Engine] a texture update must keep the texture's size");
    return;
  }
  SDL_UpdateTexture(found->second.texture, nullptr, image.rgba.data(), image.width * 4);
}

void SdlRenderBackend::DestroyTexture(TextureId texture) {
  auto found = textures_.find(texture);
  if (found == textures_.end()) return;
  SDL_DestroyTexture(found->second.texture);
  textures_.erase(found);
}

TextureSize SdlRenderBackend::SizeOf(TextureId texture) const {
  auto found = textures_.find(texture);
  return found == textures_.end() ? TextureSize{} : found->second.size;
}

void SdlRenderBackend::BeginFrame(const Screen& screen) {
  screen_height_ = static_cast<float>(screen.height);
  draw_calls_this_frame_ = 0;
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlRenderBackend::Submit(const DrawList& list) {
  Buffers& buffers = *buffers_;
  buffers.vertices.resize(list.vertices().size());
  for (std::size_t i = 0; i < list.vertices().size(); ++i) {
    const DrawVertex& vertex = list.vertices()[i];
    // With a height of 1000, y 900 becomes 100; v 0.25 becomes 0.75, because the images' rows run
    // from the top.
    buffers.vertices[i] = {{vertex.position.x, screen_height_ - vertex.position.y},
                           ToSdl(vertex.color),
                           {vertex.uv.x, 1 - vertex.uv.y}};
  }
  buffers.indices.assign(list.indices().begin(), list.indices().end());
  for (const DrawList::Step& step : list.steps()) {
    if (step.isClear) {
      Fill(step.clear);
    } else if (step.draw.indexCount > 0) {
      Draw(step.draw);
    }
  }
}

void SdlRenderBackend::Fill(const ClearCommand& clear) {
  const SDL_Rect rect = ToSdlRect(clear.area, screen_height_);
  // A clip left by an earlier draw would cut the fill. Blending is off so that the colour replaces
  // what is there, alpha included.
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, clear.color.r8(), clear.color.g8(), clear.color.b8(),
                         clear.color.a8());
  SDL_RenderFillRect(renderer_, &rect);
  ++draw_calls_this_frame_;
}

void SdlRenderBackend::SetClip(const RectF* clip) {
  if (clip == nullptr) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const SDL_Rect rect = ToSdlRect(*clip, screen_height_);
  SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlRenderBackend::Draw(const DrawCommand& command) {
  SDL_Texture* texture = nullptr;
  if (command.texture != kNoTexture) {
    auto found = textures_.find(command.texture);
    if (found == textures_.end()) return;  // destroyed meanwhile: draw nothing for it
    texture = found->second.texture;
  }
  SetClip(command.clip ? &*command.clip : nullptr);
  // Governs untextured geometry; Fill leaves blending off, so it has to be set again.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  Buffers& buffers = *buffers_;
  // Indices count from the start of the shared vertex array, so the whole array is passed and only
  // the index pointer moves on.
  if (SDL_RenderGeometry(renderer_, texture, buffers.vertices.data(),
                         static_cast<int>(buffers.vertices.size()),
                         buffers.indices.data() + command.firstIndex,
                         static_cast<int>(command.indexCount)) != 0) {
    LogError("[Engine] " + SdlError("SDL_RenderGeometry failed"));
  }
  ++draw_calls_this_frame_;
}

void SdlRenderBackend::Present() {
  SDL_RenderPresent(renderer_);
  draw_calls_last_frame_ = draw_calls_this_frame_;
}

Result<PixelImage> SdlRenderBackend::ReadPixels() {
  // The renderer's own output size decides, not the Screen given to BeginFrame.
  const TextureSize size = outputSize();
  PixelImage image(size.width, size.height);
  if (image.empty()) return MakeError("the renderer has no output");
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, image.rgba.data(),
                           image.width * 4) != 0) {
    return MakeError(SdlError("cannot read the frame's pixels"));
  }
  return image;
}

TextureSize SdlRenderBackend::outputSize() const {
  // Zero unless SDL fills them in, so a failed query leads ReadPixels to its error instead of to a
  // random size.
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  return {width, height};
}

std::string SdlRenderBackend::rendererName() const {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) != 0) return "unknown";
  return info.name;
}

}  // namespace zelvaro
