/*
 * Loads the widget gallery without a window and works its widgets by name through the ui helpers,
 * which press, drag and measure as a pointer would. Most tests share a fixture that keeps one app
 * current and the scene loaded. The last two build their own app, because the sprite atlas or the
 * renderer has to be in place before the scene is loaded. Between them they cover input, layout,
 * drawing from the art and the reuse of drawn text.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/input/KeyInput.h"
#include "engine/render/RecordingBackend.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextureStore.h"
#include "engine/text/TextRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PressByName.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "scenes/SceneCatalogue.h"
#include "scenes/UiGalleryScene.h"

namespace zelvaro {
namespace {

// scope_ is declared after app_, so it opens once the app exists and closes before the app is
// destroyed. It stays open for the whole test, which lets the bodies call GameObject::Find without
// a scope of their own.
class UiGallery : public ::testing::Test {
 protected:
  UiGallery() : scope_(app_) {
    RegisterScenes();
    auto load = SceneManager::LoadSceneAsync(kUiGallerySceneName);
    app_.Step(0.016f);
    EXPECT_TRUE(load->isDone());
  }
  // Gives null when no object has the name. The tests use the result at once, so a renamed widget
  // crashes the test instead of failing an expectation.
  template <typename T>
  T* Widget(const char* name) {
    GameObject* object = GameObject::Find(name);
    return object ? object->GetComponent<T>() : nullptr;
  }
  App app_;
  App::Scope scope_;
};

TEST_F(UiGallery, its_buttons_are_pressed_by_name_without_a_window) {
  int primary = 0, row = 0;
  Widget<Button>("GalleryPrimaryButton")->onClick.Subscribe([&primary] { ++primary; });
  Widget<Button>("GalleryRow2")->onClick.Subscribe([&row] { ++row; });
  ASSERT_TRUE(ui::Press(app_, "GalleryPrimaryButton").ok());
  ASSERT_TRUE(ui::Press(app_, "GallerySecondaryButton").ok());
  ASSERT_TRUE(ui::Press(app_, "GalleryRow2").ok());
  EXPECT_EQ(primary, 1);
  EXPECT_EQ(row, 1);

  // A locked button must report why it refused, not quietly do nothing.
  auto locked = ui::Press(app_, "GalleryDisabledButton");
  ASSERT_FALSE(locked.ok());
  EXPECT_NE(locked.error().message.find("not interactable"), std::string::npos);
  EXPECT_FALSE(ui::Press(app_, "GalleryRow20").ok()) << "scrolled out of its viewport";
}

TEST_F(UiGallery, the_slider_toggle_field_and_touch_area_answer_real_pointers) {
  // The points are fractions of the slider's own rectangle: from its middle to its left edge in 4
  // steps.
  ASSERT_TRUE(ui::Drag(app_, "GallerySlider", {0.5f, 0.5f}, {0.0f, 0.5f}, 4).ok());
  // Right to left: the left end is the top of the range, and the radial fill follows.
  EXPECT_EQ(Widget<Text>("SliderLabel")->text, "امتیاز 300 از 300");
  EXPECT_EQ(GameObject::Find("GalleryRadialFill")->FindChild("Fill")->GetComponent<Image>()->fillAmount,
            1.0f);

  auto* toggle = Widget<Toggle>("GalleryToggle");
  ASSERT_TRUE(toggle->isOn());
  ASSERT_TRUE(ui::Press(app_, "GalleryToggle").ok());
  EXPECT_FALSE(toggle->isOn());

  // The press gives the field the focus, so it has to come before the text is pushed. Three
  // Persian letters and a digit make four bullets: characters are counted, not the seven bytes of
  // their UTF-8 form.
  ASSERT_TRUE(ui::Press(app_, "GalleryPasswordField").ok());
  app_.Service<KeyInput>().PushText("رمز7");
  EXPECT_EQ(Widget<InputField>("GalleryPasswordField")->textComponent->text, "••••");

  ASSERT_TRUE(ui::Press(app_, "GalleryTouchArea").ok());
  EXPECT_TRUE(GameObject::Find("GalleryTouchMarker")->GetComponent<Image>()->enabled());
  // Finding the label at position 0 is a prefix test; what follows it depends on where the press
  // landed.
  EXPECT_EQ(Widget<Text>("TouchStatus")->text.rfind("لمس: ", 0), 0u);
}

TEST_F(UiGallery, panels_tile_the_canvas_from_the_right_and_hold_their_widgets) {
  const char* panels[] = {"ButtonsPanel", "ToggleSliderPanel", "RadialPanel", "SlicedPanel",
                          "InputsPanel",  "TextsPanel",        "ScrollPanel", "TouchPanel",
                          "SpritePanel"};
  std::vector<RectF> rects;
  for (const char* name : panels) {
    auto rect = ui::ScreenRectOf(app_, name);
    ASSERT_TRUE(rect.ok()) << name;
    // A rectangle that equals its own intersection with the canvas lies wholly inside it. The same
    // test is used below for widgets within their panels.
    EXPECT_EQ(rect.value().Intersection({0, 0, 2220, 1080}), rect.value()) << name;
    for (const RectF& other : rects) {
      // An overlap area of 0 lets panels touch along an edge but not cover each other.
      EXPECT_EQ(rect.value().Intersection(other).width * rect.value().Intersection(other).height, 0)
          << name;
    }
    rects.push_back(rect.value());
  }
  // 2180 is the canvas width of 2220 less a margin of 40.
  EXPECT_FLOAT_EQ(rects[0].xMax(), 2180) << "the first panel starts at the right";
  EXPECT_LT(rects[1].xMax(), rects[0].x);

  const std::pair<const char*, const char*> widgets[] = {
      {"GalleryPrimaryButton", "ButtonsPanel"},    {"GalleryDisabledButton", "ButtonsPanel"},
      {"GalleryToggle", "ToggleSliderPanel"},      {"GallerySlider", "ToggleSliderPanel"},
      {"GalleryRadialFill", "RadialPanel"},        {"GallerySlicedPanel", "SlicedPanel"},
      {"GalleryPasswordField", "InputsPanel"},     {"GalleryScrollList", "ScrollPanel"},
      {"GalleryTouchArea", "TouchPanel"},          {"GallerySpriteGrid", "SpritePanel"},
  };
  for (const auto& [widget, panel] : widgets) {
    RectF inner = ui::ScreenRectOf(app_, widget).value();
    RectF outer = ui::ScreenRectOf(app_, panel).value();
    EXPECT_EQ(inner.Intersection(outer), inner) << widget;
  }
}

// Keeps the sizes of textures and drops their pixels, so an atlas can be loaded without a graphics
// device. Ids start at 1: the first texture gets 1 and its size sits at index 0. Destroying one
// keeps its entry, so ids are not reused, and at() throws for an id past the end.
class PixelFreeTextures : public TextureStore {
 public:
  TextureId CreateTexture(const PixelImage& image) override {
    sizes_.push_back({image.width, image.height});
    return static_cast<TextureId>(sizes_.size());
  }
  void UpdateTexture(TextureId, const PixelImage&) override {}
  void DestroyTexture(TextureId) override {}
  TextureSize SizeOf(TextureId texture) const override { return sizes_.at(texture - 1); }

 private:
  std::vector<TextureSize> sizes_;
};

TEST(UiGalleryArt, with_the_atlas_loaded_it_shows_every_sprite_and_draws_buttons_from_the_art) {
  RegisterScenes();
  App app;
  App::Scope scope(app);
  PixelFreeTextures textures;
  SpriteAtlas& atlas = app.Service<SpriteAtlas>();
  // The atlas must be loaded before the scene, which builds its sprite grid and button images from
  // what the atlas holds at that time.
  ASSERT_TRUE(atlas.Load(std::string(ZELVARO_SOURCE_DIR) + "/assets/art", 0.5f, textures).ok());
  // Without this, an empty atlas and an empty grid would agree at 0 and the count below would
  // prove nothing.
  ASSERT_FALSE(atlas.names().empty());
  SceneManager::LoadSceneAsync(kUiGallerySceneName);
  app.Step(0.016f);

  GameObject* grid = GameObject::Find("GallerySpriteGrid");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->FindChild("Content")->childCount(), atlas.names().size());
  auto* button = GameObject::Find("GalleryPrimaryButton")->GetComponent<Image>();
  EXPECT_NE(button->sprite.texture, kNoTexture);
  EXPECT_EQ(button->type, ImageType::Sliced);
  EXPECT_TRUE(ui::Press(app, "GalleryPrimaryButton").ok());
}

// The screens set the same texts every frame; once a screen has been drawn, a frame rasterises
// no text again.
TEST(UiGallerySteadyState, frames_after_the_first_rasterise_no_text) {
  App app;
  App::Scope scope(app);
  RegisterScenes();
  // A recording backend takes the draw calls, so text really goes through the renderer without a
  // window.
  app.SetRenderer(std::make_unique<SceneRenderer>(std::make_unique<RecordingBackend>()));
  auto load = SceneManager::LoadSceneAsync(kUiGallerySceneName);
  app.StepFrames(3, 0.016f);
  ASSERT_TRUE(load->isDone());
  // The count after three frames is the baseline. Requiring more than 10 rules out a pass in which
  // no text was drawn; after that, 30 more frames must add nothing.
  const std::size_t drawn = app.Service<TextRenderer>().rasterisationCount();
  EXPECT_GT(drawn, 10u) << "the gallery's captions were drawn";
  app.StepFrames(30, 0.016f);
  EXPECT_EQ(app.Service<TextRenderer>().rasterisationCount(), drawn);
}

}  // namespace
}  // namespace zelvaro
