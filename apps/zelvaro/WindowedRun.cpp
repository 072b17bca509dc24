/*
 * Runs the client in a window and returns what App::Run returns. The set-up goes in a fixed order:
 * settings are checked before a window appears, the renderer, assets and sound are in place before
 * the start scene is asked for, and only then do frames run. Bad settings return 2; a missing
 * window or renderer, or a start scene that fails at once, returns 1.
 */
#include "apps/zelvaro/WindowedRun.h"

#include <cstdio>
#include <memory>

#include "apps/zelvaro/ClientAssets.h"
#include "apps/zelvaro/DeepLinkStart.h"
#include "apps/zelvaro/ClientRenderer.h"
#include "apps/zelvaro/RoadBot.h"
#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/SceneSet.h"
#include "engine/audio/MixerOutput.h"
#include "presentation/SoundSettings.h"
#include "engine/window/Window.h"
#include "scenes/RoadScenes.h"
#include "scenes/SceneCatalogue.h"

namespace zelvaro {

int RunWindowed(const ClientOptions& options) {
  Result<ClientSettings> client_settings = ClientSettingsOf(options);
  if (!client_settings.ok()) {
    std::fprintf(stderr, "zelvaro: %s\n", client_settings.error().message.c_str());
    return 2;
  }
  // There is no offscreen fallback as in the screenshot and tour runs, since nobody could see or
  // play the result.
  Result<std::unique_ptr<Window>> window = Window::Open(WindowOptions{});
  if (!window.ok()) {
    std::fprintf(stderr, "zelvaro: %s; run with --headless to play without a window\n",
                 window.error().message.c_str());
    return 1;
  }
  RegisterScenes();
  RegisterRoadScenes();
  AppSettings settings;
  settings.name = "client";
  settings.dataDirectory = options.dataDirectory;
  App app(settings);  // after the window: the window outlives the App's renderer
  app.EmplaceService<ClientSettings>(client_settings.value());
  InstallDeepLinks(app, options);
  Result<std::unique_ptr<SdlRenderBackend>> backend = window.value()->CreateBackend();
  if (!backend.ok()) {
    std::fprintf(stderr, "zelvaro: %s\n", backend.error().message.c_str());
    return 1;
  }
  LogInfo("[zelvaro] window open, renderer " + backend.value()->rendererName());
  SceneRenderer& renderer = InstallClientRenderer(app, std::move(backend.value()));
  window.value()->Attach(app);
  LoadClientAssets(app, renderer.backend());
  {
    App::Scope scope(app);
    // Without an audio device sounds are recorded as in headless runs; the switches apply alike.
    (void)InstallMixerOutput(app);
    // Put in the persistent scene, not the start scene, so the sound switches do not hang on which
    // scene is loaded.
    GameObject::Create("SoundSettings", app.scenes().persistent())->AddComponent<SoundSettings>();
  }
  {
    App::Scope scope(app);
    // Catches only a load that has failed by the time the call returns; one still under way goes
    // on during the frames of app.Run.
    if (SceneManager::LoadSceneAsync(kStartSceneName)->failed()) return 1;
  }
  return app.Run();
}

}  // namespace zelvaro
