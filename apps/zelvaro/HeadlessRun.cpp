#include "apps/zelvaro/HeadlessRun.h"

#include <memory>
#include <string>

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/SceneManager.h"
#include "scenes/SceneCatalogue.h"

namespace zelvaro {
namespace {

constexpr int kFramesAfterLoad = 5;

}  // namespace

int RunHeadless(const ClientOptions& options) {
  RegisterScenes();
  AppSettings settings;
  settings.name = "client";
  settings.dataDirectory = options.dataDirectory;
  App app(settings);
  std::shared_ptr<AsyncOperation> load;
  {
    App::Scope scope(app);
    load = SceneManager::LoadSceneAsync(kStartSceneName);
  }
  if (load->failed()) return 1;
  int frames_after_load = 0;
  app.AddFramePump([&] {
    if (load->isDone() && ++frames_after_load > kFramesAfterLoad) app.Quit(0);
  });
  const int exit_code = app.Run();
  LogInfo("[zelvaro] scene '" + load->sceneName() + "' ran " + std::to_string(kFramesAfterLoad) +
          " frames headless");
  return exit_code;
}

}  // namespace zelvaro
