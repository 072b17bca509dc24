#pragma once

// The backend on SDL's 2D renderer, and the only code that calls SDL_Renderer. Each DrawCommand
// is one SDL_RenderGeometry call with its texture and clip; each ClearCommand fills its
// rectangle. Draw lists have y up; this is where y is flipped to SDL's rows from the top.
// Textures are RGBA bytes (SDL_PIXELFORMAT_ABGR8888) with alpha blending. Works on the GPU
// renderers and on SDL's software renderer, on a window or offscreen on a surface of its own.

#include <memory>
#include <string>
#include <unordered_map>

#include "common/base/Result.h"
#include "engine/render/RenderBackend.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace zelvaro {

enum class RendererKind {
  Accelerated,  // SDL's choice of GPU renderer, falling back to software
  Software,
};

class SdlRenderBackend : public RenderBackend {
 public:
  // A renderer on a window, which must outlive the backend.
  static Result<std::unique_ptr<SdlRenderBackend>> ForWindow(SDL_Window* window, RendererKind kind,
                                                              bool vsync);
  // SDL's software renderer on a width x height surface: no window, no display needed. Its
  // frames are for a Screen of that size.
  static Result<std::unique_ptr<SdlRenderBackend>> Offscreen(int width, int height);
  ~SdlRenderBackend() override;
  SdlRenderBackend(const SdlRenderBackend&) = delete;
  SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

  TextureId CreateTexture(const PixelImage& image) override;
  void UpdateTexture(TextureId texture, const PixelImage& image) override;
  void DestroyTexture(TextureId texture) override;
  TextureSize SizeOf(TextureId texture) const override;

  void BeginFrame(const Screen& screen) override;
  void Submit(const DrawList& list) override;
  void Present() override;
  Result<PixelImage> ReadPixels() override;
  std::size_t drawCallsLastFrame() const override { return draw_calls_last_frame_; }

  // The renderer's output in pixels (the window's drawable size, or the surface's).
  TextureSize outputSize() const;
  // SDL's name of the renderer in use ("opengl", "software", ...).
  std::string rendererName() const;

 private:
  SdlRenderBackend(SDL_Renderer* renderer, SDL_Surface* surface);
  struct Texture {
    SDL_Texture* texture = nullptr;
    TextureSize size;
  };
  void Fill(const ClearCommand& clear);
  void Draw(const DrawCommand& command);
  void SetClip(const RectF* clip);

  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // offscreen only; owned
  std::unordered_map<TextureId, Texture> textures_;
  TextureId next_texture_ = 1;
  float screen_height_ = 0;
  struct Buffers;                  // the list's vertices and indices as SDL takes them
  std::unique_ptr<Buffers> buffers_;
  std::size_t draw_calls_this_frame_ = 0;
  std::size_t draw_calls_last_frame_ = 0;
};

}  // namespace zelvaro
