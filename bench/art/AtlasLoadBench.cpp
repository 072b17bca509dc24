// Time to load the whole art atlas at a scale (rasterising, packing, making the page textures),
// and the page memory it makes. Run: build/release/bench/art/bench_art

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>

#include "common/base/Log.h"
#include "engine/art/SpriteAtlas.h"

namespace zelvaro {
namespace {

// Keeps only the sizes, as the headless backend does; counts the bytes it was given.
class CountingTextureStore : public TextureStore {
 public:
  TextureId CreateTexture(const PixelImage& image) override {
    sizes_[next_] = {image.width, image.height};
    bytes_ += image.rgba.size();
    return next_++;
  }
  void UpdateTexture(TextureId, const PixelImage&) override {}
  void DestroyTexture(TextureId texture) override { sizes_.erase(texture); }
  TextureSize SizeOf(TextureId texture) const override { return sizes_.at(texture); }
  std::size_t bytes() const { return bytes_; }

 private:
  TextureId next_ = 1;
  std::size_t bytes_ = 0;
  std::map<TextureId, TextureSize> sizes_;
};

void BM_AtlasLoad(benchmark::State& state) {
  Logger::SetMinimumLevel(LogLevel::Warning);
  float scale = static_cast<float>(state.range(0)) / 100;
  std::filesystem::path art = std::filesystem::path(ZELVARO_SOURCE_DIR) / "assets" / "art";
  std::size_t sprites = 0, pages = 0, bytes = 0;
  for (auto _ : state) {
    CountingTextureStore store;
    SpriteAtlas atlas;
    if (!atlas.Load(art, scale, store).ok()) {
      state.SkipWithError("the art folder cannot be read");
      return;
    }
    sprites = atlas.names().size();
    pages = atlas.pages().size();
    bytes = store.bytes();
  }
  state.counters["sprites"] = static_cast<double>(sprites);
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["page_MiB"] = static_cast<double>(bytes) / (1024 * 1024);
}
BENCHMARK(BM_AtlasLoad)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace zelvaro
