/*
 * The default source looks up the App's TextRenderer at each call; it holds the App by reference,
 * so the App must outlive it.
 */
#include "engine/ui/TextPictures.h"

#include "engine/App.h"

namespace zelvaro {

TextPictures::TextPictures(App& app)
    : source_([&app](TextureStore& textures, std::string_view utf8, const TextStyle& style,
                     Vector2 box) {
        return app.Service<TextRenderer>().Render(textures, utf8, style, box);
      }) {}

}  // namespace zelvaro
