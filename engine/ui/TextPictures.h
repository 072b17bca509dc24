#pragma once

// Where Text widgets get their pictures, per App (App::Service<TextPictures>()): by default the
// App's TextRenderer; tests and benchmarks put a source of their own in its place, so widgets
// lay out, draw and are measured without fonts.

#include <functional>
#include <string_view>

#include "common/base/Vector.h"
#include "engine/render/TextureStore.h"
#include "engine/text/TextRenderer.h"
#include "engine/text/TextStyle.h"

namespace zelvaro {

class App;

class TextPictures {
 public:
  // Arguments as TextRenderer::Render: the store, the text, the style in screen pixels, the box.
  using Source =
      std::function<RenderedText(TextureStore&, std::string_view, const TextStyle&, Vector2)>;

  explicit TextPictures(App& app);
  void SetSource(Source source) { source_ = std::move(source); }
  RenderedText Picture(TextureStore& textures, std::string_view utf8, const TextStyle& style,
                       Vector2 box) const {
    return source_(textures, utf8, style, box);
  }

 private:
  Source source_;
};

}  // namespace zelvaro
