// A headless phone that plays one match with the built-in bot: it joins the match server with a
// stored side, plays through the controls' operations, prints the final score it saw and exits
// 0 once the match is over (1 when the connection is lost first or the time limit passes).
#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/PlayerPrefs.h"
#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "match/BotDriver.h"
#include "match/NetworkManagerFootball.h"
#include "match/manager_online.h"
#include "persistence/SecurePlayerPrefs.h"
#include "scenes/GamePlay2Scene.h"
#include "scenes/SceneCatalogue.h"

namespace zelvaro {
namespace {

constexpr const char* kUsage =
    "usage: zelvaro-match-bot --connect HOST:PORT --side player1|player2 --data-dir DIR\n"
    "                         [--username NAME] [--season N] [--timeout SECONDS]\n"
    "                         [--credential-stdin]\n"
    "\n"
    "A headless phone that plays one match with the built-in bot and prints the final score.\n"
    "--credential-stdin reads the join token from the first line of standard input.\n";

struct BotOptions {
  std::string host = "127.0.0.1";
  // 0 means that --connect was not given, because ParseConnect accepts 1 to 65535 only.
  std::uint16_t port = 0;
  std::string side = "player1";
  std::string dataDirectory;
  std::string username = "bot";
  int season = 1;
  double timeout = 300;
  bool credentialFromStdin = false;
};

// The whole text must be one number: "12x" stops before the end and an empty text is an error, so
// both give false. A number too large for int fails as well.
bool ParseInt(std::string_view text, int& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool ParseConnect(std::string_view text, BotOptions& options) {
  std::size_t colon = text.rfind(':');
  int port = 0;
  if (colon == std::string_view::npos || !ParseInt(text.substr(colon + 1), port) || port <= 0 ||
      port > 65535) {
    return false;
  }
  options.host = std::string(text.substr(0, colon));
  options.port = static_cast<std::uint16_t>(port);
  return true;
}

// Walks the arguments in flag and value pairs, except for --credential-stdin, which stands alone.
// A repeated flag overwrites the earlier value, and the first unknown flag or malformed value ends
// the parse.
bool Parse(const std::vector<std::string_view>& arguments, BotOptions& options) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view flag = arguments[i];
    if (flag == "--credential-stdin") {
      options.credentialFromStdin = true;
      continue;
    }
    if (i + 1 >= arguments.size()) return false;
    std::string_view value = arguments[++i];
    int number = 0;
    // A malformed address does not continue here; it matches none of the branches below and ends
    // in the final return false.
    if (flag == "--connect" && ParseConnect(value, options)) continue;
    if (flag == "--side" && (value == "player1" || value == "player2")) {
      options.side = std::string(value);
    } else if (flag == "--data-dir") {
      options.dataDirectory = std::string(value);
    } else if (flag == "--username") {
      options.username = std::string(value);
    } else if (flag == "--season" && ParseInt(value, number)) {
      options.season = number;
    } else if (flag == "--timeout" && ParseInt(value, number) && number > 0) {
      options.timeout = number;
    } else {
      return false;
    }
  }
  // The port and the data directory have no usable default, so these two options are mandatory.
  return options.port != 0 && !options.dataDirectory.empty();
}

// Looked up anew on each frame rather than kept, so the pump copes with a match object that does
// not exist yet.
manager_online* MatchState() {
  GameObject* object = GameObject::FindWithTag("manager_online");
  return object ? object->GetComponent<manager_online>() : nullptr;
}

int Play(const BotOptions& options, const std::string& credential) {
  RegisterScenes();
  AppSettings settings;
  settings.name = "bot-" + options.side;
  settings.dataDirectory = options.dataDirectory;
  App app(settings);
  App::Scope scope(app);
  // Side, name and season are stored before the scene loads, so its objects can read them from
  // their first frame on.
  PlayerPrefs::SetString("choise_pl_online", options.side);
  SecurePlayerPrefs::SetString("username", options.username);
  SecurePlayerPrefs::SetInt("season_number", options.season);
  SceneManager::LoadScene(kMatchSceneName);
  // One step of zero length lets the scene come up without game time passing. The lookup that
  // follows dereferences its result directly, so the scene must hold a "NetworkManager" object
  // with that component.
  app.Step(0.0f);
  auto* manager = GameObject::Find("NetworkManager")->GetComponent<NetworkManagerFootball>();
  manager->gameObject().AddComponent<BotDriver>();
  // Address, port and credential have to be in place before StartClient uses them.
  manager->networkAddress = options.host;
  manager->transport().set_port(options.port);
  manager->SetCredential(credential);
  if (Result<void> started = manager->StartClient(); !started) {
    LogError("[BOT] Could not connect: " + started.error().message);
    return 1;
  }
  // Failure is the starting assumption; just the branch that sees the finish changes it to 0.
  int exitCode = 1;
  // Remembers that a connection once existed. Before the first one, being unconnected is normal
  // and the time limit alone can end the run; afterwards it means the connection was lost.
  bool connected = false;
  app.AddFramePump([&] {
    manager_online* state = MatchState();
    connected = connected || manager->client().isConnected();
    // The finish is tested before the connection, so a server that closes in the same frame as the
    // match ends still counts as a finished match.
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
  // The store is written out before the App goes away. If that fails, the result is 1 even when
  // the final score was already printed.
  if (Result<void> saved = SecurePlayerPrefs::Of(app).SaveBlocking(); !saved) {
    LogError("[BOT] Could not save the saved-state store: " + saved.error().message);
    return 1;
  }
  return exitCode;
}

}  // namespace
}  // namespace zelvaro

int main(int argc, char** argv) {
  // The views point into argv, which lasts for the whole run, so nothing is copied here.
  std::vector<std::string_view> arguments(argv + 1, argv + argc);
  zelvaro::BotOptions options;
  if (!zelvaro::Parse(arguments, options)) {
    std::fputs(zelvaro::kUsage, stderr);
    // Bad usage exits with 2, apart from the 1 of a match that failed.
    return 2;
  }
  std::string credential;
  if (options.credentialFromStdin) std::getline(std::cin, credential);
  return zelvaro::Play(options, credential);
}
