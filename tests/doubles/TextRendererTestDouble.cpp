// Stand-in while engine/text has no renderer: every text comes back as no picture.
#include "engine/text/TextRenderer.h"

namespace zelvaro {

struct TextRenderer::State {};

TextRenderer::TextRenderer() : state_(std::make_unique<State>()) {}
TextRenderer::~TextRenderer() = default;

RenderedText TextRenderer::Render(TextureStore&, std::string_view, const TextStyle& style, Vector2) {
  return RenderedText{kNoTexture, 0, 0, style.size, 0};
}

std::size_t TextRenderer::rasterisationCount() const { return 0; }
void TextRenderer::SetMemoryBudget(std::size_t) {}
std::size_t TextRenderer::cachedBytes() const { return 0; }

}  // namespace zelvaro
