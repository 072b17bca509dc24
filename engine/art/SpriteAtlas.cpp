/*
 * Draws the art sources into pixel pages, uploads the pages as textures and answers lookups by
 * sprite name. Load runs the steps in order: palette and manifest, sources, rasterising on
 * threads, packing, upload, and then the name table. One index ties these steps together: entry i
 * of the sources, rasters, sizes and places is the same picture, and the placeholder comes after
 * the last of them. A source that cannot be drawn does not fail the load; Get returns the
 * placeholder for it.
 */
#include "engine/art/SpriteAtlas.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <thread>

#include "common/base/Log.h"
#include "engine/art/ArtSources.h"
#include "engine/art/AtlasPlaceholder.h"
#include "engine/art/ShelfPacker.h"
#include "engine/art/SpriteManifest.h"
#include "engine/art/SvgRasterizer.h"

namespace zelvaro {

namespace {

namespace fs = std::filesystem;

// Counting the padding on both sides, a picture over 2044 pixels wide or high gets a page of its
// own.
constexpr int kPageSize = 2048;
constexpr int kPadding = 2;
// This limit includes the calling thread, which rasterises too.
constexpr unsigned kMostWorkers = 4;

// Starts out as an error, so a slot that was never filled cannot pass for a picture.
struct Raster {
  Result<RasterizedSvg> picture = MakeError("not rasterised");
};

// Rasterises every source on a few threads: librsvg and cairo keep no shared state between
// separate handles and surfaces.
std::vector<Raster> RasterizeAll(const std::vector<ArtSource>& sources,
                                 const SpriteManifest& manifest, float scale) {
  std::vector<Raster> rasters(sources.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // The atomic counter hands each index to exactly one thread. The vector was sized beforehand
    // and each thread writes only the slots it claimed, so no lock is needed.
    for (std::size_t i = next++; i < sources.size(); i = next++) {
      const ArtSource& source = sources[i];
      if (!source.svg.ok()) {
        rasters[i].picture = source.svg.error();
        continue;
      }
      rasters[i].picture = RasterizeSvg(source.svg.value(), scale * manifest.For(source.name).detail);
    }
  };
  // hardware_concurrency may return 0 when the count is unknown.
  unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  std::size_t count = std::min<std::size_t>({kMostWorkers, hardware, sources.size()});
  std::vector<std::thread> workers;
  // Starts at 1 because the calling thread does the remaining share through its own call to work.
  // With no sources the count is 0, no thread starts and that call returns at once.
  for (std::size_t i = 1; i < count; ++i) workers.emplace_back(work);
  work();
  for (std::thread& worker : workers) worker.join();
  return rasters;
}

// Copies row by row because the picture and the page have different widths, at four bytes per
// pixel. The page must have room for the whole picture at x, y; nothing is clipped.
void Blit(const PixelImage& from, PixelImage& to, int x, int y) {
  for (int row = 0; row < from.height; ++row) {
    std::memcpy(to.pixel(x, y + row), from.pixel(0, row), static_cast<std::size_t>(from.width) * 4);
  }
}

// Places count rows from the top while v grows upwards, so v is taken from the picture's bottom
// edge. On a page 200 high, a picture 48 high at y = 2 gets v = 1 - 50 / 200 = 0.75 and height
// 0.24, which ends at 0.99, two rows below the top.
RectF UvOf(const PackedPlace& place, TextureSize picture, TextureSize page) {
  auto width = static_cast<float>(page.width);
  auto height = static_cast<float>(page.height);
  return {place.x / width, 1 - (place.y + picture.height) / height, picture.width / width,
          picture.height / height};
}

void LogProblems(const std::vector<ArtSource>& sources, const std::vector<Raster>& rasters) {
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const ArtSource& source = sources[i];
    for (const std::string& token : source.unknown_tokens) {
      LogWarning("[Atlas] " + source.name + ": unknown colour {" + token + "}, drawn magenta");
    }
    if (!rasters[i].picture.ok()) {
      LogWarning("[Atlas] cannot draw " + source.name + ": " + rasters[i].picture.error().message +
                 " (" + source.origin.string() + "); drawing the placeholder");
    }
  }
}

// The pages' pixels and where each picture went: the pictures in order, then the placeholder.
struct AtlasLayout {
  std::vector<TextureSize> sizes;
  PackedPages packed;
  std::vector<PixelImage> pages;
};

// Frees each picture once it is on its page, so the pictures and the pages are not all held at
// once. A broken source packs as an empty picture.
AtlasLayout Pack(std::vector<Raster>& rasters, const PixelImage& placeholder) {
  AtlasLayout layout;
  for (const Raster& raster : rasters) {
    const PixelImage* image = raster.picture.ok() ? &raster.picture.value().image : nullptr;
    layout.sizes.push_back(image != nullptr ? TextureSize{image->width, image->height} : TextureSize{});
  }
  layout.sizes.push_back({placeholder.width, placeholder.height});
  layout.packed = ShelfPack(layout.sizes, kPageSize, kPadding);
  for (TextureSize page : layout.packed.pages) layout.pages.emplace_back(page.width, page.height);
  auto blit = [&](const PixelImage& image, std::size_t i) {
    const PackedPlace& place = layout.packed.places[i];
    Blit(image, layout.pages[place.page], place.x, place.y);
  };
  for (std::size_t i = 0; i < rasters.size(); ++i) {
    if (!rasters[i].picture.ok()) continue;
    blit(rasters[i].picture.value().image, i);
    // Only the pixels are dropped. The result stays ok and keeps its size, and Load reads both
    // later.
    rasters[i].picture.value().image = PixelImage();
  }
  blit(placeholder, rasters.size());
  return layout;
}

// The palette file lies beside the art directory, not in it. Since FromJson accepts all or
// nothing, one bad colour means the whole built-in palette is used.
Palette PaletteFor(const fs::path& art_directory) {
  fs::path file = art_directory.parent_path() / "palette.json";
  Result<Palette> palette = Palette::Load(file);
  if (palette.ok()) return std::move(palette).value();
  LogWarning("[Atlas] " + palette.error().message + "; using the built-in palette");
  return Palette::Defaults();
}

SpriteManifest ManifestFor(const fs::path& art_directory) {
  Result<SpriteManifest> manifest = SpriteManifest::Load(art_directory / "sprites.json");
  if (manifest.ok()) return std::move(manifest).value();
  LogWarning("[Atlas] " + manifest.error().message + "; sprites take default pivots and borders");
  return SpriteManifest{};
}

}  // namespace

// What the last successful Load produced. The store is remembered because the pages have to be
// given back to the store that created them, which need not be the one passed to the next Load.
struct SpriteAtlas::State {
  bool loaded = false;
  float scale = 1;
  std::map<std::string, Sprite, std::less<>> sprites;
  std::set<std::string, std::less<>> broken;  // drawn as the placeholder, already logged
  Sprite placeholder;
  std::vector<TextureId> pages;
  TextureStore* store = nullptr;
  // Mutable because Get is const but has to note which names it has warned about.
  mutable std::set<std::string, std::less<>> reported;  // missing names already logged

  void ReleasePages() {
    for (TextureId page : pages) {
      if (store != nullptr && page != kNoTexture) store->DestroyTexture(page);
    }
    pages.clear();
  }
};

// The constructor and destructor are defined here, where State is a complete type.
SpriteAtlas::SpriteAtlas() : state_(std::make_unique<State>()) {}
SpriteAtlas::~SpriteAtlas() = default;

Result<void> SpriteAtlas::Load(const fs::path& art_directory, float scale, TextureStore& textures) {
  auto started = std::chrono::steady_clock::now();
  // Written as a negation so that NaN is refused as well as zero and negative scales.
  if (!(scale > 0)) return MakeError("[Atlas] scale must be positive");
  Palette palette = PaletteFor(art_directory);
  SpriteManifest manifest = ManifestFor(art_directory);
  ZELVARO_TRY(sources, CollectArtSources(art_directory, palette));
  std::vector<Raster> rasters = RasterizeAll(sources, manifest, scale);
  LogProblems(sources, rasters);
  AtlasLayout layout = Pack(rasters, MakePlaceholderImage(scale));

  // Nothing in state_ has changed up to this point, so an earlier error return leaves the previous
  // atlas in use. The old pages must go before the store pointer is replaced, since ReleasePages
  // uses it.
  state_->ReleasePages();
  state_->store = &textures;
  // Textures are added in page order, so a place's page number also indexes state_->pages.
  for (const PixelImage& page : layout.pages) state_->pages.push_back(textures.CreateTexture(page));
  state_->sprites.clear();
  state_->broken.clear();
  // A new load may have a different set of sprites, so names still missing are reported once more.
  state_->reported.clear();
  state_->scale = scale;
  auto sprite_at = [&](std::size_t i) {
    Sprite sprite;
    const PackedPlace& place = layout.packed.places[i];
    sprite.texture = state_->pages[place.page];
    sprite.uv = UvOf(place, layout.sizes[i], layout.packed.pages[place.page]);
    return sprite;
  };
  state_->placeholder = sprite_at(rasters.size());
  state_->placeholder.size = {kPlaceholderSize, kPlaceholderSize};
  state_->placeholder.placeholder = true;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (!rasters[i].picture.ok()) {
      // LogProblems has already warned about this source, and the entry here keeps Get from
      // warning again.
      state_->broken.insert(sources[i].name);
      continue;
    }
    Sprite sprite = sprite_at(i);
    SpriteSettings settings = manifest.For(sources[i].name);
    sprite.name = sources[i].name;
    sprite.size = rasters[i].picture.value().size;
    sprite.pivot = settings.pivot;
    sprite.border = settings.border;
    state_->sprites[sources[i].name] = std::move(sprite);
  }
  state_->loaded = true;

  auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
  char summary[160];
  std::snprintf(summary, sizeof summary, "[Atlas] %zu sprites on %zu pages at scale %.2f in %.0f ms",
                state_->sprites.size(), state_->pages.size(), scale, elapsed.count());
  LogInfo(summary);
  return {};
}

bool SpriteAtlas::loaded() const { return state_->loaded; }

// Always returns a sprite. Before the first load it carries only the name; afterwards an unknown
// or broken name gets a copy of the placeholder under the requested name.
Sprite SpriteAtlas::Get(std::string_view name) const {
  if (!state_->loaded) {
    Sprite untextured;
    untextured.name = std::string(name);
    return untextured;
  }
  if (auto found = state_->sprites.find(name); found != state_->sprites.end()) return found->second;
  Sprite placeholder = state_->placeholder;
  placeholder.name = std::string(name);
  // insert reports false in second when the name was already there, so the first request for a
  // missing name logs and later ones stay silent. Broken names stop at the first test and are
  // never added to reported.
  bool logged = state_->broken.find(name) != state_->broken.end() ||
                !state_->reported.insert(std::string(name)).second;
  if (!logged) LogWarning("[Atlas] no sprite named " + std::string(name) + "; drawing the placeholder");
  return placeholder;
}

// False before the first load and for a source that could not be drawn, although Get still returns
// something to draw for it.
bool SpriteAtlas::Has(std::string_view name) const {
  return state_->sprites.find(name) != state_->sprites.end();
}

// The names come out sorted because the map is ordered; broken sources are not among them.
std::vector<std::string> SpriteAtlas::names() const {
  std::vector<std::string> names;
  for (const auto& entry : state_->sprites) names.push_back(entry.first);
  return names;
}

float SpriteAtlas::scale() const { return state_->scale; }

// Returns a copy of the ids; the next successful Load destroys these textures, so a copy held past
// it is stale.
std::vector<TextureId> SpriteAtlas::pages() const { return state_->pages; }

}  // namespace zelvaro
