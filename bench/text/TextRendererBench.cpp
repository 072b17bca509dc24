// What a text costs: served from the cache (every frame of every screen), and rasterised (once
// per new text, colour or size): a short Persian caption at 36 px, and a wrapped paragraph.

#include <benchmark/benchmark.h>

#include <map>

#include "engine/text/TextRenderer.h"

namespace zelvaro {
namespace {

// Keeps only the sizes, as the headless backend does: the pixel work measured is ours and
// SDL2_ttf's, not an upload.
class SizeOnlyTextures : public TextureStore {
 public:
  TextureId CreateTexture(const PixelImage& image) override {
    sizes_[next_] = {image.width, image.height};
    return next_++;
  }
  void UpdateTexture(TextureId, const PixelImage&) override {}
  void DestroyTexture(TextureId texture) override { sizes_.erase(texture); }
  TextureSize SizeOf(TextureId texture) const override {
    auto found = sizes_.find(texture);
    return found == sizes_.end() ? TextureSize{} : found->second;
  }

 private:
  TextureId next_ = 1;
  std::map<TextureId, TextureSize> sizes_;
};

constexpr const char* kCaption = "امتیاز 120 از 300";
constexpr const char* kParagraph =
    "بازیکنان در هر مسابقه با جمع کردن امتیاز، سکه و جایزه می‌گیرند و به لیگ بالاتر "
    "می‌روند. "
    "در فصل جدید 16 بازیکن تازه و 4 لیگ با جام‌های ویژه منتظر شماست؛ هر برد 30 سکه "
    "دارد.";

TextStyle CaptionStyle() {
  TextStyle style;
  style.size = 36;
  return style;
}

void CacheHit(benchmark::State& state) {
  SizeOnlyTextures textures;
  TextRenderer renderer;
  TextStyle style = CaptionStyle();
  (void)renderer.Render(textures, kCaption, style, {600, 80});
  for (auto _ : state) {
    benchmark::DoNotOptimize(renderer.Render(textures, kCaption, style, {600, 80}));
  }
  state.counters["rasterisations"] = static_cast<double>(renderer.rasterisationCount());
}
BENCHMARK(CacheHit);

// Each iteration asks for a colour not seen before, so each is a miss, as a new text would be.
void Miss(benchmark::State& state, const char* text, Vector2 box) {
  SizeOnlyTextures textures;
  TextRenderer renderer;
  TextStyle style = CaptionStyle();
  (void)renderer.Render(textures, text, style, box);  // fonts opened outside the timing
  int step = 0;
  RenderedText last;
  for (auto _ : state) {
    style.color.r = static_cast<float>(++step % 100000) / 100000.0f;
    last = renderer.Render(textures, text, style, box);
    benchmark::DoNotOptimize(last);
  }
  state.counters["lines"] = last.lineCount;
  state.counters["picture_px"] = static_cast<double>(last.width) * last.height;
}

void MissShortCaption(benchmark::State& state) {
  Miss(state, kCaption, {600, 80});
}
BENCHMARK(MissShortCaption)->Unit(benchmark::kMicrosecond);

void MissWrappedParagraph(benchmark::State& state) {
  Miss(state, kParagraph, {700, 0});
}
BENCHMARK(MissWrappedParagraph)->Unit(benchmark::kMicrosecond);

void MissCaptionWithOutlineAndShadow(benchmark::State& state) {
  SizeOnlyTextures textures;
  TextRenderer renderer;
  TextStyle style = CaptionStyle();
  style.outlineWidth = 4;
  style.shadowOffset = {3, -3};
  int step = 0;
  for (auto _ : state) {
    style.color.r = static_cast<float>(++step % 100000) / 100000.0f;
    benchmark::DoNotOptimize(renderer.Render(textures, kCaption, style, {600, 80}));
  }
}
BENCHMARK(MissCaptionWithOutlineAndShadow)->Unit(benchmark::kMicrosecond);

void MissBestFitCaption(benchmark::State& state) {
  SizeOnlyTextures textures;
  TextRenderer renderer;
  TextStyle style = CaptionStyle();
  style.size = 72;
  style.bestFit = true;
  int step = 0;
  RenderedText last;
  for (auto _ : state) {
    style.color.r = static_cast<float>(++step % 100000) / 100000.0f;
    last = renderer.Render(textures, kCaption, style, {220, 50});
    benchmark::DoNotOptimize(last);
  }
  state.counters["used_size"] = last.usedSize;
}
BENCHMARK(MissBestFitCaption)->Unit(benchmark::kMicrosecond);

// A new renderer's first text: fontconfig's configuration loaded, both faces read and opened.
// What an App pays once, at its first screen.
void FirstTextOfANewRenderer(benchmark::State& state) {
  SizeOnlyTextures textures;
  for (auto _ : state) {
    TextRenderer renderer;
    benchmark::DoNotOptimize(renderer.Render(textures, kCaption, CaptionStyle(), {600, 80}));
  }
}
BENCHMARK(FirstTextOfANewRenderer)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelvaro
