// A scene of 200 sprites (one atlas page, four sorting layers, a few off screen) under one
// camera: our CPU time to build the frame's draw list (no pixel work), the draw calls it makes,
// and a whole frame drawn by SDL's software renderer offscreen at 1280 x 720.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RecordingBackend.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/SpriteRenderer.h"

namespace zelvaro {
namespace {

constexpr int kSprites = 200;

// Fills app with a camera and kSprites sprites of texture, spread over the view and beyond.
void BuildScene(App& app, TextureId texture) {
  App::Scope scope(app);
  GameObject::Create("Main Camera")->AddComponent<Camera>();
  for (int i = 0; i < kSprites; ++i) {
    GameObject* object = GameObject::Create("sprite");
    object->transform().SetPosition({(i % 25) * 1.0f - 12.0f, (i / 25) * 1.4f - 5.0f, 0});
    object->transform().SetRotation(static_cast<float>(i * 7 % 360));
    auto* sprite = object->AddComponent<SpriteRenderer>();
    sprite->sprite.texture = texture;
    sprite->sprite.uv = {0.25f * (i % 4), 0, 0.25f, 1};
    sprite->sortingLayer = (i % 4) * 100 - 100;
    sprite->sortingOrder = i % 7;
  }
}

void BM_BuildDrawList200Sprites(benchmark::State& state) {
  App app;
  app.Service<Screen>() = Screen{2220, 1080, 1};
  auto backend = std::make_unique<RecordingBackend>();
  const TextureId page = backend->CreateTexture(PixelImage(256, 64));
  SceneRenderer renderer(std::move(backend));
  BuildScene(app, page);
  std::size_t commands = 0;
  for (auto _ : state) {
    const DrawList& list = renderer.BuildDrawList(app);
    commands = list.drawCallCount();
    benchmark::DoNotOptimize(list.vertices().data());
  }
  state.counters["draw_calls"] = static_cast<double>(commands);
  state.counters["sprites_drawn"] = static_cast<double>(renderer.lastFrame().spritesDrawn);
}
BENCHMARK(BM_BuildDrawList200Sprites)->Unit(benchmark::kMicrosecond);

void BM_SoftwareFrame1280x720(benchmark::State& state) {
  auto made = SdlRenderBackend::Offscreen(1280, 720);
  if (!made.ok()) {
    state.SkipWithError(made.error().message.c_str());
    return;
  }
  PixelImage art(256, 64);
  for (std::size_t i = 0; i < art.rgba.size(); i += 4) {
    art.rgba[i] = static_cast<std::uint8_t>(i);
    art.rgba[i + 1] = 160;
    art.rgba[i + 2] = 60;
    art.rgba[i + 3] = i % 3 == 0 ? 128 : 255;
  }
  const TextureId page = made.value()->CreateTexture(art);
  App app;
  app.Service<Screen>() = Screen{1280, 720, 1};
  auto renderer = std::make_unique<SceneRenderer>(std::move(made.value()));
  SceneRenderer& scene_renderer = *renderer;
  app.SetRenderer(std::move(renderer));
  BuildScene(app, page);
  for (auto _ : state) scene_renderer.Draw(app);
  state.counters["draw_calls"] = static_cast<double>(scene_renderer.lastFrame().drawCalls);
  state.counters["build_us"] = scene_renderer.lastFrame().buildMicroseconds;
}
BENCHMARK(BM_SoftwareFrame1280x720)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelvaro
