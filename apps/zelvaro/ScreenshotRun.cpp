/*
 * Puts a single frame of one scene into a PNG file. RunScreenshot checks the settings, tries for a
 * window, builds the App with its renderer and assets, then hands them to RenderAndWrite. That
 * steps the App by a fixed frame time until the scene is loaded and captures the last of the
 * frames asked for. Errors found on the way go through Fail, so they end as one line on stderr and
 * exit code 1.
 */
#include "apps/zelvaro/ScreenshotRun.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "apps/zelvaro/ClientAssets.h"
#include "apps/zelvaro/ClientRenderer.h"
#include "apps/zelvaro/RoadBot.h"
#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/SceneManager.h"
#include "engine/render/Screen.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/window/Window.h"
#include "scenes/RoadScenes.h"
#include "scenes/SceneCatalogue.h"

namespace zelvaro {

namespace {

constexpr float kFrameSeconds = 1.0f / 60;
constexpr int kMaxLoadFrames = 600;  // 10 s of frames for the scene to load

int Fail(const std::string& message) {
  std::fprintf(stderr, "zelvaro: %s\n", message.c_str());
  return 1;
}

// Renders the options' frames of the loaded scene and writes the last.
int RenderAndWrite(App& app, SceneRenderer& renderer, const ScreenshotOptions& options) {
  const std::string scene = options.scene.empty() ? kStartSceneName : options.scene;
  std::shared_ptr<AsyncOperation> load;
  {
    App::Scope scope(app);
    // Asked before loading, so that a mistyped name gets a message of its own and not the general
    // "did not load".
    if (!SceneManager::IsRegistered(scene)) return Fail("no scene named '" + scene + "'");
    load = SceneManager::LoadSceneAsync(scene);
  }
  // The cap counts frames, not real time, so a slow machine gets as many steps as a fast one. A
  // load that finishes on the very last step still passes, because isDone is asked again below.
  for (int frame = 0; !load->isDone() && frame < kMaxLoadFrames; ++frame) app.Step(kFrameSeconds);
  if (!load->isDone() || load->failed()) return Fail("the scene '" + scene + "' did not load");
  // The last frame is left for the capturing Step below: with frames = 5 this runs 4 and that one
  // is the fifth.
  app.StepFrames(options.frames - 1, kFrameSeconds);
  std::optional<Result<PixelImage>> pixels;
  renderer.CaptureNextFrame([&](Result<PixelImage> frame) { pixels.emplace(std::move(frame)); });
  app.Step(kFrameSeconds);
  // An empty optional means the callback did not run during the Step; a filled one may still carry
  // the capture's error.
  if (!pixels || !pixels->ok()) {
    return Fail(pixels ? pixels->error().message : "no frame was drawn");
  }
  if (Result<void> written = WritePng(pixels->value(), options.path); !written.ok()) {
    return Fail(written.error().message);
  }
  LogInfo("[zelvaro] screenshot of '" + scene + "' (" + std::to_string(pixels->value().width) +
          "x" + std::to_string(pixels->value().height) + ") written to " + options.path);
  return 0;
}

}  // namespace

int RunScreenshot(const ClientOptions& options) {
  const ScreenshotOptions& shot = options.screenshot;
  Result<ClientSettings> client_settings = ClientSettingsOf(options);
  if (!client_settings.ok()) return Fail(client_settings.error().message);
  WindowOptions window_options;
  window_options.width = shot.width;
  window_options.height = shot.height;
  window_options.vsync = false;
  // A failed open is no error here: window.ok() is asked again below and picks the offscreen
  // renderer.
  Result<std::unique_ptr<Window>> window = Window::Open(window_options);
  RegisterScenes();
  RegisterRoadScenes();
  AppSettings settings;
  settings.name = "client";
  settings.dataDirectory = options.dataDirectory;
  App app(settings);  // after the window: the window outlives the App's renderer
  app.EmplaceService<ClientSettings>(client_settings.value());
  Result<std::unique_ptr<SdlRenderBackend>> backend =
      window.ok() ? window.value()->CreateBackend() : SdlRenderBackend::Offscreen(shot.width, shot.height);
  if (!backend.ok()) return Fail(backend.error().message);
  LogInfo(std::string("[zelvaro] screenshot ") + (window.ok() ? "in a window" : "offscreen") +
          ", renderer " + backend.value()->rendererName());
  SceneRenderer& renderer = InstallClientRenderer(app, std::move(backend.value()));
  if (window.ok()) {
    window.value()->Attach(app);
  } else {
    // With no window to attach, the screen size is set by hand, to the size the offscreen renderer
    // was made with.
    app.Service<Screen>() = Screen{shot.width, shot.height, 1};
  }
  LoadClientAssets(app, renderer.backend());
  return RenderAndWrite(app, renderer, shot);
}

}  // namespace zelvaro
