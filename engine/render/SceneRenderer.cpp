/*
 * Builds a frame's draw list from the App and passes it through the backend. BuildDrawList refills
 * the one shared list, camera by camera, with DrawSprites culling and sorting before
 * DrawScreenDrawers adds the overlays; Draw times that work, submits the list and serves a pending
 * capture before presenting. The list, the two scratch vectors and the figures are members reused
 * from frame to frame, so the reference BuildDrawList returns shows new contents after the next
 * build.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenDrawer.h"
#include "engine/render/SpriteRenderer.h"

namespace zelvaro {

namespace {

using SteadyClock = std::chrono::steady_clock;

double MicrosecondsSince(SteadyClock::time_point start) {
  return std::chrono::duration<double, std::micro>(SteadyClock::now() - start).count();
}

// The world rectangle a camera sees.
RectF ViewOf(const Camera& camera) {
  const RectF pixels = camera.pixelRect();
  const float half_height = camera.orthographicSize;
  // Width follows the viewport's aspect: 5.4 * 2220 / 1080 gives 11.1 units to each side. A
  // viewport without height gives zero instead of a division by zero.
  const float half_width = pixels.height > 0 ? half_height * pixels.width / pixels.height : 0;
  const Vector3 eye = camera.transform().position();
  return {eye.x - half_width, eye.y - half_height, 2 * half_width, 2 * half_height};
}

// The upright box around four corners that may be turned. It can be larger than the sprite, so a
// turned one near the view's edge may pass the culling unseen, but a visible one isn't dropped.
RectF BoundsOf(const std::array<Vector2, 4>& corners) {
  float left = corners[0].x, right = corners[0].x, bottom = corners[0].y, top = corners[0].y;
  for (const Vector2& corner : corners) {
    left = std::min(left, corner.x);
    right = std::max(right, corner.x);
    bottom = std::min(bottom, corner.y);
    top = std::max(top, corner.y);
  }
  return {left, bottom, right - left, top - bottom};
}

// Closed intervals: a sprite touching the view's edge still counts as inside.
bool Overlaps(const RectF& a, const RectF& b) {
  return a.x <= b.xMax() && b.x <= a.xMax() && a.y <= b.yMax() && b.y <= a.yMax();
}

}  // namespace

SceneRenderer::SceneRenderer(std::unique_ptr<RenderBackend> backend)
    : backend_(std::move(backend)) {}

void SceneRenderer::CaptureNextFrame(std::function<void(Result<PixelImage>)> receiver) {
  capture_ = std::move(receiver);
}

const DrawList& SceneRenderer::BuildDrawList(App& app) {
  list_.Reset();
  // Black under everything, so a screen no camera covers shows no stale pixels.
  const Screen& screen = app.Service<Screen>();
  list_.Clear({0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)},
              Color::Black());
  // Zeroed per list, not per camera, so a sprite seen by two cameras counts twice.
  stats_.spritesDrawn = 0;
  stats_.spritesCulled = 0;
  for (Camera* camera : Camera::AllCameras(app)) DrawCamera(app, *camera);
  DrawScreenDrawers(app, nullptr);
  return list_;
}

void SceneRenderer::Draw(App& app) {
  const SteadyClock::time_point build_start = SteadyClock::now();
  BuildDrawList(app);
  stats_.buildMicroseconds = MicrosecondsSince(build_start);

  const SteadyClock::time_point submit_start = SteadyClock::now();
  backend_->BeginFrame(app.Service<Screen>());
  backend_->Submit(list_);
  if (capture_) {
    // Moved out and emptied before the call, so the receiver runs once and may itself ask for the
    // following frame's capture.
    auto receiver = std::move(capture_);
    capture_ = nullptr;
    receiver(backend_->ReadPixels());
  }
  backend_->Present();
  stats_.submitMicroseconds = MicrosecondsSince(submit_start);
  // Read after Present, which is when the backend settles the finished frame's count.
  stats_.drawCalls = backend_->drawCallsLastFrame();
  ++stats_.frames;
}

void SceneRenderer::DrawCamera(App& app, Camera& camera) {
  const RectF pixels = camera.pixelRect();
  if (camera.clearFlags == CameraClearFlags::SolidColor) list_.Clear(pixels, camera.backgroundColor);
  // Holds for the camera's sprites and its screen drawers alike; without the matching PopClip
  // below, later cameras would be cut to this viewport too.
  list_.PushClip(pixels);
  DrawSprites(app, camera);
  DrawScreenDrawers(app, &camera);
  list_.PopClip();
}

void SceneRenderer::DrawSprites(App& app, Camera& camera) {
  const RectF view = ViewOf(camera);
  visible_.clear();
  const std::vector<SpriteRenderer*>& renderers = SpriteRenderer::AllEnabled(app);
  for (std::size_t i = 0; i < renderers.size(); ++i) {
    const SpriteRenderer* renderer = renderers[i];
    if (!camera.DrawsLayer(renderer->gameObject().layer)) continue;
    const std::array<Vector2, 4> world = renderer->WorldCorners();
    if (!Overlaps(BoundsOf(world), view)) {
      ++stats_.spritesCulled;
      continue;
    }
    visible_.push_back({renderer->sortingLayer, renderer->sortingOrder, i, renderer, world});
  }
  std::sort(visible_.begin(), visible_.end(), [](const Visible& a, const Visible& b) {
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    // The index differs for every entry, so there are no ties and the unstable std::sort still
    // gives a repeatable order.
    return a.index < b.index;
  });
  for (const Visible& entry : visible_) {
    const SpriteRenderer& renderer = *entry.renderer;
    Vector2 corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = camera.WorldToScreenPoint(entry.corners[i]).xy();
    const RectF& uv = renderer.sprite.uv;
    const Vector2 uvs[4] = {{uv.x, uv.y}, {uv.xMax(), uv.y}, {uv.xMax(), uv.yMax()}, {uv.x, uv.yMax()}};
    list_.AddQuad(renderer.sprite.texture, corners, uvs, renderer.color);
    ++stats_.spritesDrawn;
  }
}

void SceneRenderer::DrawScreenDrawers(App& app, const Camera* camera) {
  drawers_.clear();
  for (ScreenDrawer* drawer : app.Service<ScreenDrawers>().all()) {
    if (drawer->camera() == camera) drawers_.push_back(drawer);
  }
  // Stable, so drawers of equal order keep the order they registered in.
  std::stable_sort(drawers_.begin(), drawers_.end(), [](const ScreenDrawer* a, const ScreenDrawer* b) {
    return a->sortingOrder() < b->sortingOrder();
  });
  ScreenDrawContext context{list_, *backend_, camera};
  for (ScreenDrawer* drawer : drawers_) drawer->DrawScreen(context);
}

}  // namespace zelvaro
