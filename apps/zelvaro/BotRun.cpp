// A headless phone that plays one match with the built-in bot: it joins the match server with a
// stored side, plays through the controls' operations, prints the final score it saw and exits
// 0 once the match is over (1 when the connection is lost first or the time limit passes).
#include "apps/zelvaro/BotRun.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "match/BotDriver.h"
#include "match/NetworkManagerFootball.h"
#include "match/manager_online.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "scenes/GamePlay2Scene.h"
#include "scenes/SceneCatalogue.h"

namespace zelvaro {
namespace {

// Gives null as long as no object carries the tag, which the frame pump takes as "not finished
// yet".
manager_online* MatchState() {
  GameObject* object = GameObject::FindWithTag("manager_online");
  return object ? object->GetComponent<manager_online>() : nullptr;
}

}  // namespace

// Expects options that passed ParseClientOptions, which guarantees a data directory for a bot run.
// The credential is read first and stays empty unless it was asked for on standard input.
int RunBot(const ClientOptions& clientOptions) {
  const BotOptions& options = clientOptions.bot_options;
  std::string credential;
  if (options.credentialFromStdin) std::getline(std::cin, credential);
  RegisterScenes();
  AppSettings settings;
  settings.name = "bot-" + options.side;
  settings.dataDirectory = clientOptions.dataDirectory;
  App app(settings);
  App::Scope scope(app);
  // These values must be stored once the App scope is open and before the scene loads, because the
  // scene's objects may read them as they start.
  PlayerPrefs::Set(plain_settings::ChoisePlOnline(), options.side);
  SecurePlayerPrefs::Set(saved_state::Username(), options.username);
  SecurePlayerPrefs::Set(saved_state::SeasonNumber(), options.season);
  SceneManager::LoadScene(kMatchSceneName);
  // Brings the scene up without advancing game time, so the network manager can be found and
  // configured before the client starts.
  app.Step(0.0f);
  auto* manager = GameObject::Find("NetworkManager")->GetComponent<NetworkManagerFootball>();
  manager->gameObject().AddComponent<BotDriver>();
  manager->networkAddress = options.host;
  manager->transport().set_port(options.port);
  manager->SetCredential(credential);
  if (Result<void> started = manager->StartClient(); !started) {
    LogError("[BOT] Could not connect: " + started.error().message);
    return 1;
  }
  int exitCode = 1;
  // Latches on the first connection, so the time spent connecting is not mistaken for a lost
  // match.
  bool connected = false;
  app.AddFramePump([&] {
    manager_online* state = MatchState();
    connected = connected || manager->client().isConnected();
    // Checked ahead of the connection test: the server may drop its clients right after the
    // finish, and that must still return 0.
    if (state != nullptr && state->finish_game) {
      std::printf("final %d:%d\n", state->goal_player1.get(), state->goal_player2.get());
      std::fflush(stdout);
      exitCode = 0;
      app.Quit(0);
    } else if ((connected && !manager->client().isConnected()) ||
               Time::realtimeSinceStartup() > options.timeout) {
      LogError("[BOT] The match ended before its finish was seen.");
      app.Quit(1);
    }
  });
  app.Run();
  // A failed save overrides a finished match and returns 1, because the data directory then lacks
  // what the run changed.
  if (Result<void> saved = SecurePlayerPrefs::Of(app).SaveBlocking(); !saved) {
    LogError("[BOT] Could not save the saved-state store: " + saved.error().message);
    return 1;
  }
  return exitCode;
}

}  // namespace zelvaro
