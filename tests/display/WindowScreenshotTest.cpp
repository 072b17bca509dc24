// Runs on a display (CTest starts it under xvfb-run): a real window, SDL's renderers on it, and
// the picture read back through a PNG file.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/window/Window.h"
#include "presentation/camresoulotion.h"

namespace zelvaro {
namespace {

bool IsBlack(const std::uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }
// Exact comparison without tolerance, so a blended or filtered edge pixel counts as neither black
// nor white.
bool IsWhite(const std::uint8_t* p) { return p[0] == 255 && p[1] == 255 && p[2] == 255; }

TEST(WindowScreenshot, a_letterboxed_scene_at_16_9_has_black_bars_above_and_below_its_picture) {
  // Both kinds of renderer must produce the same picture, and each pass opens its own window and
  // app.
  for (RendererKind kind : {RendererKind::Accelerated, RendererKind::Software}) {
    WindowOptions options;
    options.width = 1920;
    options.height = 1080;
    options.vsync = false;
    options.renderer = kind;
    auto window = Window::Open(options);
    ASSERT_TRUE(window.ok()) << window.error().message;
    // Declared after the window, so the app and the renderer it owns are destroyed while the
    // window still exists.
    App app;
    auto backend = window.value()->CreateBackend();
    ASSERT_TRUE(backend.ok()) << backend.error().message;
    // Read now because the backend is moved into the scene renderer on the next line.
    const std::string renderer_name = backend.value()->rendererName();
    auto owned = std::make_unique<SceneRenderer>(std::move(backend.value()));
    // The app takes ownership below, and this reference stays valid for the capture as long as the
    // app keeps the renderer.
    SceneRenderer& renderer = *owned;
    app.SetRenderer(std::move(owned));
    window.value()->Attach(app);
    {
      App::Scope scope(app);
      GameObject* eye = GameObject::Create("Main Camera");
      eye->AddComponent<Camera>();
      eye->AddComponent<camresoulotion>();
      auto* pitch = GameObject::Create("pitch")->AddComponent<SpriteRenderer>();
      // The view is wider than the window. Fitting its 2220 units into 1920 pixels leaves 1080 *
      // 1920 / 2220, about 934 rows, for the picture.
      pitch->sprite.size = {2220, 1080};  // exactly the camera's view: white where it draws
    }
    app.StepFrames(3, 1.0f / 60);
    // An empty optional means the callback never ran, which is distinct from a capture that ran
    // and failed.
    std::optional<Result<PixelImage>> frame;
    // This just registers the request. The picture is taken in the step that follows, so the
    // result must not be read before then.
    renderer.CaptureNextFrame([&](Result<PixelImage> pixels) { frame.emplace(std::move(pixels)); });
    app.Step(1.0f / 60);
    ASSERT_TRUE(frame && frame->ok()) << renderer_name;

    const std::string path = (std::filesystem::temp_directory_path() /
                              ("zelvaro-window-" + renderer_name + ".png")).string();
    ASSERT_TRUE(WritePng(frame->value(), path).ok());
    auto image = ReadPng(path);
    // Removed before the result is checked, so a failed read leaves no file behind. The pixels are
    // already in memory.
    std::filesystem::remove(path);
    ASSERT_TRUE(image.ok()) << image.error().message;
    const PixelImage& png = image.value();
    ASSERT_EQ(png.width, 1920) << renderer_name;
    ASSERT_EQ(png.height, 1080) << renderer_name;
    // Bars of (1080 - 0.865 * 1080) / 2 = 73 rows.
    for (int x : {0, 960, 1919}) {
      EXPECT_TRUE(IsBlack(png.pixel(x, 0))) << renderer_name << " top row";
      // Rows 70 and 80 lie on either side of the edge at about row 73, with a small margin for
      // rounding. The outermost columns are sampled too, which shows that there are no bars at the
      // sides.
      EXPECT_TRUE(IsBlack(png.pixel(x, 70))) << renderer_name << " top bar";
      EXPECT_TRUE(IsWhite(png.pixel(x, 540))) << renderer_name << " middle";
      EXPECT_TRUE(IsWhite(png.pixel(x, 80))) << renderer_name << " picture's top";
      EXPECT_TRUE(IsBlack(png.pixel(x, 1079))) << renderer_name << " bottom row";
    }
  }
}

}  // namespace
}  // namespace zelvaro
