#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "match/JoinGate.h"
#include "match/MatchSceneSettings.h"
#include "match/MatchServerLifetime.h"
#include "match/MatchServerSettings.h"
#include "match/NetworkManagerFootball.h"
#include "scenes/GamePlay2Scene.h"
#include "scenes/SceneCatalogue.h"

namespace zelvaro {
namespace {

std::optional<std::string> Environment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::int64_t UnixNow() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

int Serve(const MatchServerSettings& settings) {
  RegisterScenes();
  AppSettings appSettings;
  appSettings.name = "server";
  appSettings.targetFrameRate = 60;
  App app(appSettings);
  App::Scope scope(app);
  MatchSceneSettings& scene = app.Service<MatchSceneSettings>();
  scene.matchSeconds = settings.matchSeconds;
  scene.pregameSeconds = settings.pregameSeconds;
  SceneManager::LoadScene(kMatchSceneName);
  app.Step(0.0f);
  auto* manager = GameObject::Find("NetworkManager")->GetComponent<NetworkManagerFootball>();
  manager->SetJoinGate(JoinGate(settings.secret, settings.matchId, UnixNow));
  manager->transport().set_port(settings.port);
  if (Result<void> started = manager->StartServer(); !started) {
    LogError("[SERVER] Could not start: " + started.error().message);
    return 1;
  }
  std::printf("[SERVER] Listening on port %u\n",
              static_cast<unsigned>(manager->transport().port()));
  std::fflush(stdout);
  auto* lifetime = manager->gameObject().AddComponent<MatchServerLifetime>();
  lifetime->exitGraceSeconds = settings.exitGraceSeconds;
  return app.Run();
}

}  // namespace
}  // namespace zelvaro

int main(int argc, char** argv) {
  using namespace zelvaro;
  std::vector<std::string_view> arguments(argv + 1, argv + argc);
  Result<MatchServerSettings> settings = ParseMatchServerSettings(arguments, Environment);
  if (!settings) {
    std::fprintf(stderr, "%s\n\n%s", settings.error().message.c_str(), kMatchServerUsage);
    return 2;
  }
  if (settings.value().help) {
    std::fputs(kMatchServerUsage, stdout);
    return 0;
  }
  if (settings.value().secretFromStdin) {
    std::string line;
    std::getline(std::cin, line);
    settings.value().secret = FirstLine(line);
  }
  return Serve(settings.value());
}
