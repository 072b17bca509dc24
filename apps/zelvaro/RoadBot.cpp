#include "apps/zelvaro/RoadBot.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "account/FullProfileSenderV2.h"
#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PressByName.h"
#include "engine/ui/Text.h"
#include "match/BotDriver.h"
#include "match/manager_online.h"
#include "net/NetworkManager.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "scenes/RoadScenes.h"
#include "scenes/SceneCatalogue.h"

namespace zelvaro {
namespace {

// The bot's view of the road, advanced once a frame from what the screens show.
class RoadDriver {
 public:
  RoadDriver(App& app, const ClientOptions& options, std::string password)
      : app_(app), road_(options.road_options), timeout_(options.bot_options.timeout),
        password_(std::move(password)) {}

  void Frame();
  int exitCode() const { return exit_code_; }

 private:
  void Fail(const std::string& reason);
  void OnBootScreen();
  void OnMenu();
  void ReportNotice();
  void OnMatch();
  void PressContinue();
  void TimeStages(const std::string& scene, float now);
  bool Shown(const char* name) const { return GameObject::Find(name) != nullptr; }
  bool UploadDone();

  App& app_;
  const RoadOptions& road_;
  float timeout_;
  std::string password_;
  std::string scene_;
  float sceneSince_ = 0;
  float waitingSince_ = 0;
  float finalSince_ = 0;
  bool pressed_ = false;
  bool printed_ = false;
  bool noticeReported_ = false;
  int played_ = 0;
  // Real seconds of the stages from the play press to the match connection, for bench/flow.
  struct Stages {
    float pressed = -1, matched = -1, portKnown = -1, ready = -1, inMatch = -1, connected = -1;
  } stages_;
  int exit_code_ = 1;
  int portBefore_ = 0;
  int forcedAt_ = -1;  // accepted uploads when the last one was forced; -1: not yet
};

void RoadDriver::Fail(const std::string& reason) {
  std::fprintf(stderr, "zelvaro: %s\n", reason.c_str());
  exit_code_ = 1;
  app_.Quit(1);
}

void RoadDriver::Frame() {
  const std::string scene = SceneManager::GetActiveScene().name();
  const float now = Time::realtimeSinceStartup();
  if (scene != scene_) {
    scene_ = scene;
    sceneSince_ = now;
    pressed_ = false;
    printed_ = false;
    noticeReported_ = false;
  }
  TimeStages(scene, now);
  if (scene == kBootSceneName) OnBootScreen();
  if (scene == kMenuSceneName) OnMenu();
  if (scene == "game_play2" || scene == "game_play2_2") OnMatch();
  if (!app_.quitRequested() && now - waitingSince_ > timeout_) {
    Fail("no match within " + std::to_string(static_cast<int>(timeout_)) + " seconds");
  }
}

void RoadDriver::TimeStages(const std::string& scene, float now) {
  Stages& s = stages_;
  if (s.pressed < 0) return;
  if (s.matched < 0 && scene == kMatchLoadingSceneName) s.matched = now;
  if (s.matched >= 0 && s.portKnown < 0 &&
      PlayerPrefs::Get(plain_settings::MatchPort()) != portBefore_) {
    s.portKnown = now;
  }
  if (s.matched >= 0 && s.ready < 0 && SecurePlayerPrefs::Has(saved_state::InGameOnline())) {
    s.ready = now;
  }
  if (s.inMatch < 0 && (scene == "game_play2" || scene == "game_play2_2")) s.inMatch = now;
  NetworkManager* manager = NetworkManager::ForCurrentApp();
  if (s.inMatch >= 0 && s.connected < 0 && manager != nullptr && manager->client().isConnected()) {
    s.connected = now;
    auto ms = [](float from, float to) { return std::to_string(static_cast<int>((to - from) * 1000)); };
    LogInfo("[BOT] flow ms: matchmaking=" + ms(s.pressed, s.matched) +
            " port_lookup=" + ms(s.matched, s.portKnown < 0 ? s.matched : s.portKnown) +
            " readiness=" + ms(s.matched, s.ready < 0 ? s.matched : s.ready) +
            " scene_load=" + ms(s.ready < 0 ? s.matched : s.ready, s.inMatch) +
            " connect=" + ms(s.inMatch, s.connected) + " total=" + ms(s.pressed, s.connected));
    s = Stages{};
  }
}

void RoadDriver::OnBootScreen() {
  if (Shown("wrong_pass")) return Fail("login refused: wrong password");
  if (Shown("wrong_user")) return Fail("login refused: unknown user");
  if (pressed_ || !Shown("load_acount")) return;
  if (road_.login.empty()) return Fail("the boot screen asks for a login; use --login");
  GameObject::Find("_username")->GetComponent<InputField>()->SetText(road_.login);
  GameObject::Find("_pass")->GetComponent<InputField>()->SetText(password_);
  pressed_ = ui::Press(app_, "load_acount").ok();
}

// A registered player leaves once the whole profile went up last: the cup sender is stopped
// when idle (each of its uploads rewrites the stored profile), then one full upload is forced
// and waited for.
bool RoadDriver::UploadDone() {
  if (SecurePlayerPrefs::Get(saved_state::FakeUsername()) == 1) return true;
  GameObject* senders = GameObject::Find("FullProfileSenderV2");
  if (senders == nullptr) return false;
  auto* full = senders->GetComponent<FullProfileSenderV2>();
  auto* champ = senders->GetComponent<ChampValueSender>();
  if (champ->enabled()) {
    if (!champ->isSending) champ->SetEnabled(false);
    return false;
  }
  if (forcedAt_ < 0) {
    if (full->isSending) return false;
    forcedAt_ = full->acceptedUploads;
    full->ForceSendProfile();
    return false;
  }
  return full->acceptedUploads > forcedAt_;
}

// The menu's notice on arrival (a lost match server), once a visit on standard output as
// "notice TEXT", for those who watch the road from outside.
void RoadDriver::ReportNotice() {
  GameObject* notice = GameObject::Find("server_lost_text");
  if (noticeReported_ || notice == nullptr) return;
  noticeReported_ = true;
  std::printf("notice %s\n", notice->GetComponent<Text>()->text.c_str());
  std::fflush(stdout);
}

void RoadDriver::OnMenu() {
  ReportNotice();
  if (played_ >= road_.matches) {
    if (UploadDone()) {
      exit_code_ = 0;
      app_.Quit(0);
    }
    return;
  }
  const bool searching = Shown("matching");
  if (!searching) pressed_ = false;
  // The menu's first second belongs to its opening; then the thumb presses play.
  if (!pressed_ && Time::realtimeSinceStartup() - sceneSince_ > 1) {
    pressed_ = ui::Press(app_, "play_online").ok();
    if (pressed_) {
      stages_ = Stages{};
      stages_.pressed = Time::realtimeSinceStartup();
      portBefore_ = PlayerPrefs::Get(plain_settings::MatchPort());
    }
  }
}

void RoadDriver::OnMatch() {
  GameObject* manager = GameObject::Find("NetworkManager");
  if (manager != nullptr && manager->GetComponent<BotDriver>() == nullptr) {
    manager->AddComponent<BotDriver>();
  }
  if (printed_) return PressContinue();
  GameObject* object = GameObject::FindWithTag("manager_online");
  auto* state = object != nullptr ? object->GetComponent<manager_online>() : nullptr;
  if (state == nullptr || !state->finish_game) return;
  printed_ = true;
  finalSince_ = Time::realtimeSinceStartup();
  std::printf("final %d:%d\n", state->goal_player1.get(), state->goal_player2.get());
  std::fflush(stdout);
  ++played_;
  waitingSince_ = Time::realtimeSinceStartup();
}

// A look at the result panel first, then the thumb presses continue (again each frame until
// the press lands: the panel opens with a short tween).
void RoadDriver::PressContinue() {
  if (pressed_ || Time::realtimeSinceStartup() - finalSince_ < 1) return;
  pressed_ = ui::Press(app_, "ResultContinue").ok();
  if (pressed_) LogInfo("[BOT] result panel: continue pressed.");
}

}  // namespace

Result<ClientSettings> ClientSettingsOf(const ClientOptions& options) {
  ClientSettings settings;
  const RoadOptions& road = options.road_options;
  if (!road.settingsFile.empty()) {
    Result<ClientSettings> read = ReadClientSettingsFile(road.settingsFile);
    if (!read) return read.error();
    settings = read.value();
  }
  if (!road.backend.empty()) settings.backend = road.backend;
  return ResolveClientSettings(settings);
}

int RunRoadBot(const ClientOptions& options) {
  Result<ClientSettings> settings = ClientSettingsOf(options);
  if (!settings) {
    std::fprintf(stderr, "zelvaro: %s\n", settings.error().message.c_str());
    return 2;
  }
  std::string password;
  if (options.road_options.passwordFromStdin) std::getline(std::cin, password);
  RegisterScenes();
  RegisterRoadScenes();
  AppSettings appSettings;
  appSettings.name = "road-bot";
  appSettings.dataDirectory = options.dataDirectory;
  App app(appSettings);
  app.EmplaceService<ClientSettings>(settings.value());
  RoadDriver driver(app, options, std::move(password));
  {
    App::Scope scope(app);
    // Signing in to an account on a new device: the device is past its first start with no
    // player stored, as after leaving an account, so the boot screen shows its login panel.
    if (!options.road_options.login.empty() &&
        !SecurePlayerPrefs::Has(saved_state::Username())) {
      SecurePlayerPrefs::Mark(saved_state::OneTimeLogin());
    }
    SceneManager::LoadScene(kStartSceneName);
  }
  app.AddFramePump([&driver] { driver.Frame(); });
  app.Run();
  if (Result<void> saved = SecurePlayerPrefs::Of(app).SaveBlocking(); !saved) {
    LogError("[BOT] Could not save the saved-state store: " + saved.error().message);
    return 1;
  }
  return driver.exitCode();
}

}  // namespace zelvaro
