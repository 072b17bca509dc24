// Our own CPU per frame for the "ui_gallery" scene, without pixels: the layout pass, a hit test
// of a press, and building the draw list (a texture store that only counts, text pictures sized
// from the text instead of a font), a press by name, and one whole frame of the gallery.

#include <benchmark/benchmark.h>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/render/DrawList.h"
#include "engine/render/ScreenDrawer.h"
#include "engine/render/TextureStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PressByName.h"
#include "engine/ui/TextPictures.h"
#include "scenes/SceneCatalogue.h"
#include "scenes/UiGalleryScene.h"

namespace zelvaro {
namespace {

class CountingTextures : public TextureStore {
 public:
  TextureId CreateTexture(const PixelImage&) override { return next_++; }
  void UpdateTexture(TextureId, const PixelImage&) override {}
  void DestroyTexture(TextureId) override {}
  TextureSize SizeOf(TextureId) const override { return {64, 64}; }

 private:
  TextureId next_ = 1;
};

RenderedText SizedPicture(TextureStore&, std::string_view utf8, const TextStyle& style, Vector2) {
  return {7, static_cast<int>(utf8.size() * style.size / 4), static_cast<int>(style.size),
          style.size, 1};
}

struct Gallery {
  Gallery() {
    RegisterScenes();
    App::Scope scope(app);
    app.Service<TextPictures>().SetSource(SizedPicture);
    SceneManager::LoadSceneAsync(kUiGallerySceneName);
    app.Step(1.0f / 60);
    canvas = FindObjectOfType<Canvas>();
  }
  App app;
  Canvas* canvas = nullptr;
  CountingTextures textures;
};

void BM_GalleryLayout(benchmark::State& state) {
  Gallery gallery;
  for (auto _ : state) gallery.canvas->Layout();
}
BENCHMARK(BM_GalleryLayout);

void BM_GalleryHitTest(benchmark::State& state) {
  Gallery gallery;
  EventSystem& events = gallery.app.Service<EventSystem>();
  Vector2 point = ui::ScreenRectOf(gallery.app, "GalleryRow3").value().center();
  for (auto _ : state) benchmark::DoNotOptimize(events.HitTest(point));
}
BENCHMARK(BM_GalleryHitTest);

void BM_GalleryDrawList(benchmark::State& state) {
  Gallery gallery;
  DrawList list;
  for (auto _ : state) {
    list.Reset();
    ScreenDrawContext context{list, gallery.textures, nullptr};
    gallery.canvas->DrawScreen(context);
  }
  state.counters["draw_calls"] = static_cast<double>(list.drawCallCount());
  state.counters["vertices"] = static_cast<double>(list.vertices().size());
}
BENCHMARK(BM_GalleryDrawList);

// A press by name: the lookups and layouts it makes and the Down and Up it sends.
void BM_GalleryPressByName(benchmark::State& state) {
  Gallery gallery;
  for (auto _ : state) benchmark::DoNotOptimize(ui::Press(gallery.app, "GalleryPrimaryButton").ok());
}
BENCHMARK(BM_GalleryPressByName);

// What a frame of the gallery costs us: the behaviours' frame and the canvas's draw list.
void BM_GalleryFrame(benchmark::State& state) {
  Gallery gallery;
  DrawList list;
  for (auto _ : state) {
    gallery.app.Step(1.0f / 60);
    list.Reset();
    ScreenDrawContext context{list, gallery.textures, nullptr};
    gallery.canvas->DrawScreen(context);
  }
}
BENCHMARK(BM_GalleryFrame);

}  // namespace
}  // namespace zelvaro
