#pragma once

namespace zelvaro {

class Scene;

// "ui_gallery": every widget of the UI layer on one canvas, with Persian captions that mix
// digits and Latin words, and the art sheet (every sprite of the atlas). For looking at the
// widgets (screenshots) and for pressing them by name in tests.
void BuildUiGalleryScene(Scene& scene);

inline constexpr const char* kUiGallerySceneName = "ui_gallery";

}  // namespace zelvaro
