/*
 * Gives each text test its own store and renderer, with helpers that lay out or render a text and
 * record a failure when that does not work.
 */
#pragma once

// A text renderer over an in-memory texture store, and what the tests read off its pictures.

#include <gtest/gtest.h>

#include <string_view>

#include "FakeTextureStore.h"
#include "engine/text/TextRenderer.h"

namespace zelvaro {

inline int InkedPixels(const PixelImage& image) {
  int inked = 0;
  // Byte 3 is the alpha of the first RGBA pixel; faint edge pixels count as inked too.
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) inked += image.rgba[i] > 0;
  return inked;
}

class TextTest : public ::testing::Test {
 protected:
  static TextStyle Style(float size = 36) {
    TextStyle style;
    style.size = size;
    return style;
  }

  TextLayout LayOut(std::string_view text, const TextStyle& style, Vector2 box = {}) {
    Result<TextLayout> layout = renderer_.Layout(text, style, box);
    // EXPECT because ASSERT needs a void function; after a failure the test goes on with an empty
    // layout.
    EXPECT_TRUE(layout.ok()) << (layout.ok() ? "" : layout.error().message);
    return layout.ok() ? std::move(layout).value() : TextLayout{};
  }

  const PixelImage& Picture(std::string_view text, const TextStyle& style, Vector2 box = {}) {
    RenderedText rendered = renderer_.Render(store_, text, style, box);
    EXPECT_NE(rendered.texture, kNoTexture) << text;
    return store_.image(rendered.texture);
  }

  // Declared before renderer_, hence destroyed after it.
  FakeTextureStore store_;
  TextRenderer renderer_;
};

}  // namespace zelvaro
