#pragma once

// The App's renderer (App::SetRenderer): each frame it builds one DrawList from the App's
// cameras, sprites and screen drawers and hands it to its backend. The list starts with the
// whole screen cleared black; then per camera, in depth order
// (Camera::AllCameras): its clear over its pixel viewport (SolidColor fills, DepthOnly and
// Nothing keep), then the enabled SpriteRenderers on its culling mask's layers that overlap its
// view, by (sortingLayer, sortingOrder, enable order), mapped through the camera (mirrorX
// mirrors them), clipped to the viewport; then the ScreenDrawers of that camera by sortingOrder.
// After every camera, the drawers with a null camera over the whole screen.

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "common/base/Result.h"
#include "common/base/Vector.h"
#include "engine/Renderer.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"

namespace zelvaro {

class Camera;
class ScreenDrawer;
class SpriteRenderer;

// Figures of the last frame drawn.
struct RenderStats {
  std::size_t drawCalls = 0;       // as the backend counted them
  std::size_t spritesDrawn = 0;    // per camera that drew them
  std::size_t spritesCulled = 0;   // per camera whose layer they are on but view they miss
  double buildMicroseconds = 0;    // our CPU time making the draw list
  double submitMicroseconds = 0;   // the backend's time for Submit and Present (SDL's pixel work)
  std::uint64_t frames = 0;
};

class SceneRenderer : public Renderer {
 public:
  explicit SceneRenderer(std::unique_ptr<RenderBackend> backend);

  void Draw(App& app) override;
  // Only the draw list of the App's current state, without a backend frame (benchmarks).
  const DrawList& BuildDrawList(App& app);

  RenderBackend& backend() { return *backend_; }
  const RenderStats& lastFrame() const { return stats_; }
  // Called once, with the next frame's pixels, read before that frame is presented.
  void CaptureNextFrame(std::function<void(Result<PixelImage>)> receiver);

 private:
  void DrawCamera(App& app, Camera& camera);
  void DrawSprites(App& app, Camera& camera);
  void DrawScreenDrawers(App& app, const Camera* camera);

  std::unique_ptr<RenderBackend> backend_;
  DrawList list_;
  RenderStats stats_;
  std::function<void(Result<PixelImage>)> capture_;
  struct Visible {
    int sortingLayer;
    int sortingOrder;
    std::size_t index;
    const SpriteRenderer* renderer;
    std::array<Vector2, 4> corners;  // world units
  };
  std::vector<Visible> visible_;         // reused every frame
  std::vector<ScreenDrawer*> drawers_;   // reused every frame
};

}  // namespace zelvaro
