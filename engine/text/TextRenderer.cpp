/*
 * Answers a text request by the cheapest route that works: a cache lookup by key, then a layout
 * compared with cached ones, and last a rasterisation and upload. Fonts, layouter, cache and
 * counter live together in one State, which the other methods read or adjust. Layout takes the
 * layouter's path alone and leaves cache and counter as they were.
 */
#include "engine/text/TextRenderer.h"

#include "engine/text/FontLibrary.h"
#include "engine/text/TextCache.h"
#include "engine/text/TextLayouter.h"
#include "engine/text/TextRasteriser.h"

namespace zelvaro {

namespace {

constexpr std::size_t kDefaultBudget = std::size_t{32} << 20;

}  // namespace

struct TextRenderer::State {
  FontLibrary fonts;
  // Built from fonts, so it must stay declared after it: members are constructed in this order and
  // destroyed in reverse.
  TextLayouter layouter{fonts};
  TextCache cache{kDefaultBudget};
  std::size_t rasterisations = 0;
};

TextRenderer::TextRenderer() : state_(std::make_unique<State>()) {}

// Defined here because unique_ptr needs the complete State to delete it.
TextRenderer::~TextRenderer() = default;

RenderedText TextRenderer::Render(TextureStore& textures, std::string_view utf8,
                                  const TextStyle& style, Vector2 box) {
  if (utf8.empty()) return {kNoTexture, 0, 0, style.size, 0};
  const TextCacheKeyView key{&textures, utf8, &style, TextLayouter::Limits(style, box)};
  if (const RenderedText* cached = state_->cache.Find(key)) return *cached;
  Result<LaidOutText> laid_out = state_->layouter.LayOut(utf8, style, box);
  // A failed layout is not cached, so the next call tries again.
  if (!laid_out.ok()) return {};
  const TextLayout& layout = laid_out.value().layout;
  // A wrapping or fitting text whose box scales in or out mostly lays out as it did last frame.
  if (const RenderedText* cached = state_->cache.ShareLaidOut(key, layout)) return *cached;
  ++state_->rasterisations;
  PixelImage picture = RasteriseText(laid_out.value(), style);
  RenderedText rendered{kNoTexture, layout.width, layout.height, layout.usedSize,
                        static_cast<int>(layout.lines.size())};
  if (!picture.empty()) {
    rendered.texture = textures.CreateTexture(picture);
    // Not kept: the store logged why, and may make it next time (a renderer being remade).
    if (rendered.texture == kNoTexture) return rendered;
  }
  // An empty picture is kept too, with kNoTexture, which spares the next call with this key the
  // layout work.
  state_->cache.Insert(textures, utf8, style, key.box, layout, rendered);
  return rendered;
}

Result<TextLayout> TextRenderer::Layout(std::string_view utf8, const TextStyle& style,
                                        Vector2 box) {
  ZELVARO_TRY(laid_out, state_->layouter.LayOut(utf8, style, box));
  return std::move(laid_out.layout);
}

std::size_t TextRenderer::rasterisationCount() const {
  return state_->rasterisations;
}

void TextRenderer::SetMemoryBudget(std::size_t bytes) {
  state_->cache.SetBudget(bytes);
}

std::size_t TextRenderer::cachedBytes() const {
  return state_->cache.bytes();
}

void TextRenderer::ForgetTextures(const TextureStore& textures) {
  state_->cache.Forget(textures);
}

}  // namespace zelvaro
