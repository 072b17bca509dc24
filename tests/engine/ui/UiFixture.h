#pragma once

// A headless App with one canvas on the default 2220 x 1080 screen, widgets made in one line,
// a texture store that only counts, and text pictures sized from the text instead of a font.

#include <map>
#include <string>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/input/PointerInput.h"
#include "engine/render/DrawList.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenDrawer.h"
#include "engine/render/TextureStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextPictures.h"
#include "engine/ui/Utf8Text.h"

namespace zelvaro {

class CountingTextures : public TextureStore {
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
  std::map<TextureId, TextureSize> sizes_;
  TextureId next_ = 1;
};

inline constexpr TextureId kFakeTextTexture = 900;

// Half the font size per letter, one font size tall.
inline RenderedText FakeTextPicture(TextureStore&, std::string_view utf8, const TextStyle& style,
                                    Vector2) {
  auto letters = static_cast<float>(utf8::Length(utf8));
  return {kFakeTextTexture, static_cast<int>(letters * style.size / 2),
          static_cast<int>(style.size), style.size, 1};
}

class UiFixture {
 public:
  UiFixture() : scope_(app_) {
    app_.Service<TextPictures>().SetSource(FakeTextPicture);
    GameObject* root = GameObject::Create("Canvas");
    RectTransform::Of(*root);
    canvas_ = root->AddComponent<Canvas>();
  }

  // A widget with a fixed size, its pivot and anchors at anchor of the parent.
  GameObject* Widget(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                     Vector2 size) {
    GameObject* object = GameObject::Create(name, parent ? parent : &canvas_->gameObject());
    RectTransform::Of(*object).Place(anchor, position, size);
    return object;
  }
  // A widget with a plain-colour image (a raycast target).
  GameObject* Panel(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                    Vector2 size) {
    GameObject* object = Widget(name, parent, anchor, position, size);
    object->AddComponent<Image>();
    return object;
  }

  void Pointer(int pointer, PointerPhase phase, Vector2 at) {
    app_.Service<PointerInput>().Push({pointer, phase, at});
  }
  Vector2 CentreOf(GameObject* object) {
    canvas_->Layout();
    return object->GetComponent<RectTransform>()->screenRect().center();
  }
  DrawList Draw() {
    DrawList list;
    ScreenDrawContext context{list, textures_, nullptr};
    canvas_->DrawScreen(context);
    return list;
  }

 protected:
  App app_;
  App::Scope scope_;
  Canvas* canvas_ = nullptr;
  CountingTextures textures_;
};

}  // namespace zelvaro
