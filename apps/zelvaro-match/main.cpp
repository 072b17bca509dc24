/*
 * Runs one match server process from settings to exit code. main reads the settings, the secret
 * and the fleet address, then Serve builds the App and loads the match scene. StartMatch opens the
 * port either straight away or from the callback given to the fleet component. After the frame
 * loop ends, outstanding HTTP requests get a short time to finish. The scene settings must be
 * filled before the scene loads, and the join gate set before the server starts.
 */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/http/AppHttpClient.h"
#include "match/AgonesGameServer.h"
#include "match/JoinGate.h"
#include "match/MatchEndReporter.h"
#include "match/MatchSceneSettings.h"
#include "match/MatchServerLifetime.h"
#include "match/MatchServerMetrics.h"
#include "match/MatchServerSettings.h"
#include "match/NetworkManagerFootball.h"
#include "match/ServerBot.h"
#include "scenes/GamePlay2Scene.h"
#include "scenes/SceneCatalogue.h"

namespace zelvaro {
namespace {

// Keeps an unset variable (no value) apart from one set to an empty text. The name is copied into
// a string first because a string_view need not end in a null character, which getenv requires.
std::optional<std::string> Environment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// The clock handed to the join gate, in whole seconds.
std::int64_t UnixNow() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

// Opens the match to the phones: the join gate of this match, the port, the bot when the server
// plays one side itself, the server's end.
Result<void> StartMatch(const MatchServerSettings& settings, const std::string& matchId,
                        const std::string& secret, std::optional<Role> botSide) {
  auto* manager = GameObject::Find("NetworkManager")->GetComponent<NetworkManagerFootball>();
  // Set before StartServer, so that no phone can connect while the gate is still missing.
  manager->SetJoinGate(JoinGate(secret, matchId, UnixNow));
  manager->transport().set_port(settings.port);
  if (Result<void> started = manager->StartServer(); !started) return started.error();
  if (botSide) {
    // A bot that can't start fails the whole match start, since its side would otherwise have no
    // player.
    if (Result<void> bot = StartServerBot(*manager, *botSide, matchId); !bot) return bot.error();
  }
  // The port is read back from the transport instead of the settings. The flush matters when
  // output goes to a pipe, where the line would otherwise sit in the buffer while a waiting
  // process looks for it.
  std::printf("[SERVER] Listening on port %u\n",
              static_cast<unsigned>(manager->transport().port()));
  std::fflush(stdout);
  auto* lifetime = manager->gameObject().AddComponent<MatchServerLifetime>();
  lifetime->exitGraceSeconds = settings.exitGraceSeconds;
  auto* reporter = manager->gameObject().AddComponent<MatchEndReporter>();
  reporter->reportUrl = settings.reportUrl;
  reporter->matchId = matchId;
  reporter->secret = secret;
  return {};
}

// Lets the requests still on their way (the end report, the fleet's Shutdown report) finish, for
// a short while.
void FinishRequests(App& app) {
  HttpClient& client = AppHttpClient(app);
  // A steady clock keeps the three seconds true even if the system time is changed meanwhile.
  // Waiting in slices of 50 ms means the limit is overrun by little more than one slice.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (client.ActiveCount() > 0 && std::chrono::steady_clock::now() < giveUp) {
    client.WaitForActivity(std::chrono::milliseconds(50));
    // The frame loop has ended by now, so the client has to be polled here by hand for its
    // requests to complete.
    client.Poll();
  }
}

// Outside a fleet the match starts at once; in one, when the fleet allocates this server.
int Serve(const MatchServerSettings& settings, const std::optional<std::string>& sdkUrl) {
  RegisterScenes();
  AppSettings appSettings;
  appSettings.name = "server";
  appSettings.targetFrameRate = 60;
  App app(appSettings);
  App::Scope scope(app);
  MatchSceneSettings& scene = app.Service<MatchSceneSettings>();
  // The scene reads its times from this service, so they are filled in before LoadScene.
  scene.matchSeconds = settings.matchSeconds;
  scene.pregameSeconds = settings.pregameSeconds;
  scene.reconnectSeconds = settings.reconnectSeconds;
  SceneManager::LoadScene(kMatchSceneName);
  app.Step(0.0f);
  // The players' match matters more than its figures: without its metrics address it plays on.
  std::unique_ptr<MatchServerMetrics> metrics;
  if (!settings.metricsListen.empty()) {
    Result<std::unique_ptr<MatchServerMetrics>> started =
        MatchServerMetrics::Start(app, settings.metricsListen);
    if (started) {
      metrics = std::move(started).value();
      LogInfo("[SERVER] Metrics on port " + std::to_string(metrics->port()));
    } else {
      LogError("[SERVER] No metrics: " + started.error().message);
    }
  }
  // No address means no fleet: match id, secret and bot side then come from the settings, and a
  // failed start ends the process with 1 before any frame loop.
  if (!sdkUrl) {
    if (Result<void> started =
            StartMatch(settings, settings.matchId, settings.secret, settings.botSide);
        !started) {
      LogError("[SERVER] Could not start: " + started.error().message);
      return 1;
    }
    const int exitCode = app.Run();
    FinishRequests(app);
    return exitCode;
  }
  GameObject* holder = GameObject::Create("AgonesGameServer");
  // Keeps the fleet component alive if another scene is loaded.
  DontDestroyOnLoad(holder);
  auto* fleet = holder->AddComponent<AgonesGameServer>();
  fleet->sdkUrl = *sdkUrl;
  // The match id, secret and bot side come from the allocation, while port, grace time and report
  // address still come from the settings. Capturing by reference works because main owns the
  // settings until Serve returns.
  fleet->startMatch = [&settings](const FleetMatch& match) {
    return StartMatch(settings, match.matchId, match.secret, match.botSide);
  };
  const int exitCode = app.Run();
  FinishRequests(app);
  return exitCode;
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
  // Answered before standard input is read, so asking for help never waits for a secret.
  if (settings.value().help) {
    std::fputs(kMatchServerUsage, stdout);
    return 0;
  }
  if (settings.value().secretFromStdin) {
    std::string line;
    std::getline(std::cin, line);
    settings.value().secret = FirstLine(line);
  }
  // Three outcomes are possible: an error exits with 2, an empty optional means no fleet, and a
  // value is the fleet's address.
  Result<std::optional<std::string>> sdkUrl = AgonesSdkUrl(Environment);
  if (!sdkUrl) {
    std::fprintf(stderr, "%s\n", sdkUrl.error().message.c_str());
    return 2;
  }
  return Serve(settings.value(), sdkUrl.value());
}
