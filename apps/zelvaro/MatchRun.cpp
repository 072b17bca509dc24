/*
 * Opens a window, loads the match scene into an App, joins a match server and lets a per-frame
 * watch decide when and with what code the run ends. RunMatch does the setup in order: window,
 * App, renderer, assets, scene, view, network settings, join. From then on MatchWatch::Pump polls
 * the match state and the connection. An outcome is stored as an exit code and a due time, and a
 * later Pump does the quitting.
 */
#include "apps/zelvaro/MatchRun.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include "apps/zelvaro/ClientAssets.h"
#include "apps/zelvaro/ClientRenderer.h"
#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/SceneSet.h"
#include "engine/Time.h"
#include "engine/art/Theme.h"
#include "engine/audio/MixerOutput.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/window/Window.h"
#include "match/MatchSceneSettings.h"
#include "match/NetworkManagerFootball.h"
#include "match/PlayerMovement.h"
#include "match/manager_online.h"
#include "match/screen/MatchView.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"
#include "presentation/SoundSettings.h"
#include "scenes/GamePlay2Scene.h"
#include "scenes/SceneCatalogue.h"

namespace zelvaro {
namespace {

constexpr double kConnectSeconds = 10;  // real time to get in before the server counts as unreachable
constexpr double kNoticeSeconds = 4;    // a fault's notice stays this long before the exit
constexpr double kFinalSeconds = 6;     // the final score stays this long after the whistle

const char* const kUnreachable = "سرور بازی در دسترس نیست.";
const char* const kConnectionLost = "ارتباط با سرور بازی قطع شد.";

// Looked up afresh by Pump; null while the tagged object or its component is absent, which Pump
// reads as no final whistle yet.
manager_online* MatchState() {
  GameObject* object = GameObject::FindWithTag("manager_online");
  return object ? object->GetComponent<manager_online>() : nullptr;
}

bool LocalAvatarPresent() {
  for (PlayerMovement* player : FindObjectsOfType<PlayerMovement>()) {
    if (player->isLocalPlayer()) return true;
  }
  return false;
}

// A line across the middle of the match's canvas.
void ShowNotice(const std::string& words) {
  GameObject* canvas = GameObject::Find("Canvas");
  if (canvas == nullptr) return;
  GameObject* notice = GameObject::Create("ConnectionNotice", canvas);
  RectTransform::Of(*notice).Place({0.5f, 0.5f}, {0, 0}, {1600, 200});
  auto* text = notice->AddComponent<Text>();
  text->style = canvas->app().Service<Theme>().text("title");
  text->style.outlineWidth = 6;
  text->style.outlineColor = canvas->app().Service<Theme>().color("panel_edge");
  text->text = words;
}

// Follows the connection: the notice and the exit on a fault, the exit after the final whistle,
// and the screenshot's frame.
class MatchWatch {
 public:
  MatchWatch(App& app, NetworkManagerFootball& manager, SceneRenderer& renderer,
             const ScreenshotOptions& shot)
      : app_(app), manager_(manager), renderer_(renderer), shot_(shot) {}

  // Once an exit is scheduled only the clock matters here, so the first outcome Pump finds is not
  // replaced by a later disconnect and its notice is drawn once. The final whistle is tested
  // before the connection, so a server that hangs up after finishing counts as a finished match,
  // not a lost one.
  void Pump() {
    const double now = Time::realtimeSinceStartup();
    if (exitAt_ >= 0) {
      if (now >= exitAt_) app_.Quit(exitCode_);
      return;
    }
    // Latches on the first success, which tells a dropped connection from one never made; after
    // that the ten-second limit no longer applies.
    connected_ = connected_ || manager_.client().isConnected();
    manager_online* state = MatchState();
    if (state != nullptr && state->finish_game) {
      LogInfo("[zelvaro] match over " + std::to_string(state->goal_player1.get()) + ":" +
              std::to_string(state->goal_player2.get()));
      if (!shot_.path.empty() && !capturing_) {
        // Asked for a frame the match never reached: no picture is no success.
        LogError("[zelvaro] the match ended before frame " + std::to_string(shot_.frames) +
                 "; no screenshot written");
        return End(1, now);
      }
      // With the whistle at 95 s the exit is due at 101 s; a run with a screenshot path is due at
      // once and quits on the next Pump.
      End(0, now + (shot_.path.empty() ? kFinalSeconds : 0));
    } else if (connected_ && !manager_.client().isConnected()) {
      Fault(kConnectionLost, "[zelvaro] the match server went away", now);
    } else if (!connected_ && now - startedAt_ > kConnectSeconds) {
      Fault(kUnreachable, "[zelvaro] the match server did not answer", now);
    }
    if (!shot_.path.empty() && exitAt_ < 0) CountScreenshotFrame();
  }

  void Start() { startedAt_ = Time::realtimeSinceStartup(); }

  void Fault(const std::string& words, const std::string& line, double now) {
    LogError(line);
    ShowNotice(words);
    End(1, now + (shot_.path.empty() ? kNoticeSeconds : 0));
  }

 private:
  void End(int code, double at) {
    exitCode_ = code;
    exitAt_ = at;
  }

  // Counting starts with the first Pump that finds the local avatar. With --frames 30, counts 1 to
  // 29 return early and the 30th asks for the capture; capturing_ then blocks a second request.
  void CountScreenshotFrame() {
    if (!LocalAvatarPresent() || capturing_) return;
    if (++frames_ < shot_.frames) return;
    capturing_ = true;
    renderer_.CaptureNextFrame([this](Result<PixelImage> frame) {
      if (!frame.ok()) {
        LogError("[zelvaro] no frame: " + frame.error().message);
        // A due time of 0 is already past but still counts as set, since unset is -1, so the next
        // Pump quits.
        End(1, 0);
      } else if (Result<void> written = WritePng(frame.value(), shot_.path); !written.ok()) {
        LogError("[zelvaro] " + written.error().message);
        End(1, 0);
      } else {
        LogInfo("[zelvaro] screenshot of the match written to " + shot_.path);
        End(0, 0);
      }
    });
  }

  App& app_;
  NetworkManagerFootball& manager_;
  SceneRenderer& renderer_;
  const ScreenshotOptions& shot_;
  bool connected_ = false;
  bool capturing_ = false;
  int frames_ = 0;
  double startedAt_ = 0;
  double exitAt_ = -1;
  int exitCode_ = 0;
};

}  // namespace

int RunMatch(const ClientOptions& options) {
  const BotOptions& join = options.bot_options;
  std::string credential;
  // Reads one line without its newline; without the flag the credential stays empty and standard
  // input is left alone.
  if (join.credentialFromStdin) std::getline(std::cin, credential);
  WindowOptions windowOptions;
  if (!options.screenshot.path.empty()) {
    windowOptions.width = options.screenshot.width;
    windowOptions.height = options.screenshot.height;
    windowOptions.vsync = false;
  }
  Result<std::unique_ptr<Window>> window = Window::Open(windowOptions);
  if (!window.ok()) {
    std::fprintf(stderr, "zelvaro: %s; a match on screen needs a display\n",
                 window.error().message.c_str());
    return 1;
  }
  RegisterScenes();
  AppSettings settings;
  settings.name = "client";
  settings.dataDirectory = options.dataDirectory;
  App app(settings);  // after the window: the window outlives the App's renderer
  Result<std::unique_ptr<SdlRenderBackend>> backend = window.value()->CreateBackend();
  if (!backend.ok()) {
    std::fprintf(stderr, "zelvaro: %s\n", backend.error().message.c_str());
    return 1;
  }
  SceneRenderer& renderer = InstallClientRenderer(app, std::move(backend.value()));
  window.value()->Attach(app);
  LoadClientAssets(app, renderer.backend());
  App::Scope scope(app);
  (void)InstallMixerOutput(app);
  GameObject::Create("SoundSettings", app.scenes().persistent())->AddComponent<SoundSettings>();
  PlayerPrefs::Set(plain_settings::ChoisePlOnline(), join.side);
  SceneManager::LoadScene(kMatchSceneName);
  // One zero-length frame between the load request and the lookups below, which work on the active
  // scene and expect its NetworkManager object to exist.
  app.Step(0.0f);
  BuildMatchView(SceneManager::GetActiveScene(), app.Service<MatchSceneSettings>());
  auto* manager = GameObject::Find("NetworkManager")->GetComponent<NetworkManagerFootball>();
  manager->networkAddress = join.host;
  manager->transport().set_port(join.port);
  manager->SetCredential(credential);
  MatchWatch watch(app, *manager, renderer, options.screenshot);
  // Started just before the join, so the ten seconds cover connecting and not the window and asset
  // loading above.
  watch.Start();
  // A failed start does not return here: Fault schedules the exit and the App still runs, so the
  // notice can be seen before Pump quits with 1.
  if (Result<void> started = manager->StartClient(); !started) {
    watch.Fault(kUnreachable, "[zelvaro] could not join the match: " + started.error().message,
                Time::realtimeSinceStartup());
  }
  LogInfo("[zelvaro] joining the match at " + join.host + ":" + std::to_string(join.port) +
          " as " + join.side);
  // The pump borrows watch by reference, which holds because Run returns before watch leaves
  // scope.
  app.AddFramePump([&watch] { watch.Pump(); });
  return app.Run();
}

}  // namespace zelvaro
