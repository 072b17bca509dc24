/*
 * Boots the client's scenes in an App with no renderer installed and turns the outcome into an
 * exit code. Settings are resolved first, so bad ones return 2 before an App exists. A load that
 * has failed at once returns 1; otherwise a frame pump ends the run.
 */
#include "apps/zelvaro/HeadlessRun.h"

#include <memory>
#include <string>

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/SceneManager.h"
#include "apps/zelvaro/DeepLinkStart.h"
#include "apps/zelvaro/RoadBot.h"
#include "scenes/RoadScenes.h"
#include "scenes/SceneCatalogue.h"

namespace zelvaro {
namespace {

constexpr int kFramesAfterLoad = 5;

}  // namespace

int RunHeadless(const ClientOptions& options) {
  Result<ClientSettings> client = ClientSettingsOf(options);
  if (!client) {
    LogError("[zelvaro] " + client.error().message);
    return 2;
  }
  RegisterScenes();
  RegisterRoadScenes();
  AppSettings settings;
  settings.name = "client";
  settings.dataDirectory = options.dataDirectory;
  App app(settings);
  app.EmplaceService<ClientSettings>(client.value());
  InstallDeepLinks(app, options);
  std::shared_ptr<AsyncOperation> load;
  {
    App::Scope scope(app);
    load = SceneManager::LoadSceneAsync(kStartSceneName);
  }
  if (load->failed()) return 1;
  int frames_after_load = 0;
  app.AddFramePump([&] {
    // Frames count only once the load is done: counts 1 to 5 pass and the sixth asks to quit.
    if (load->isDone() && ++frames_after_load > kFramesAfterLoad) app.Quit(0);
  });
  const int exit_code = app.Run();
  LogInfo("[zelvaro] scene '" + load->sceneName() + "' ran " + std::to_string(kFramesAfterLoad) +
          " frames headless");
  return exit_code;
}

}  // namespace zelvaro
