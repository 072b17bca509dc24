#pragma once

// Text to textures: a UTF-8 text laid out in a box with a style, shaped (Persian joined, right
// to left, digits and Latin words in their own order), rasterised and uploaded once, then served
// from a cache keyed by (text, style, the box's limits: TextLayouter::Limits). Per App
// (App::Service<TextRenderer>()). Screens set the same texts every frame; in steady state, and
// while a widget's box only moves or scales around a text that neither wraps nor fits, Render
// rasterises nothing.

#include <cstddef>
#include <memory>
#include <string_view>

#include "common/base/Result.h"
#include "common/base/Vector.h"
#include "engine/render/TextureStore.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextStyle.h"

namespace zelvaro {

struct RenderedText {
  TextureId texture = kNoTexture;  // kNoTexture for an empty text or when no font was found
  // Pixels of the picture: the widest line (the others aligned inside it) and all lines, with
  // room for the outline and shadow.
  int width = 0;
  int height = 0;
  float usedSize = 0;  // the font size used (smaller than asked after best fit)
  int lineCount = 0;
};

class TextRenderer {
 public:
  TextRenderer();
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // box: pixels; its width breaks lines (style.wrap) and both bound best fit (a side of 0 or
  // less: no limit). The picture is placed in the box by the caller, by style.alignment. With no
  // font for the style (logged once), an empty RenderedText. The texture belongs to the cache:
  // valid until evicted, so draw it in the frame it was asked for.
  RenderedText Render(TextureStore& textures, std::string_view utf8, const TextStyle& style,
                      Vector2 box);
  // Where Render puts the lines and runs, without rasterising: for a widget that sizes itself to
  // its text. Errors: no font for the style.
  Result<TextLayout> Layout(std::string_view utf8, const TextStyle& style, Vector2 box);
  // Texts rasterised since start (not served from the cache).
  std::size_t rasterisationCount() const;
  // Least recently used texts are evicted (their textures destroyed) past this many bytes of
  // pixels. Default 32 MiB.
  void SetMemoryBudget(std::size_t bytes);
  std::size_t cachedBytes() const;
  // Forgets every cached text of a store that is going away (a renderer being remade), without
  // destroying its textures: they go with the store. Call before the store is destroyed, so no
  // eviction later reaches it and no new store at its address is served its texture ids.
  void ForgetTextures(const TextureStore& textures);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zelvaro
