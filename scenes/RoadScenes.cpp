#include "scenes/RoadScenes.h"

#include "account/ClientSettings.h"
#include "account/FullProfileSenderV2.h"
#include "account/UserLoginAndProfileLoader.h"
#include "common/base/Log.h"
#include "common/wire/Endpoints.h"
#include "engine/Animator.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "match/MatchScene.h"
#include "matchmaking/AutoNetworkJoinerSafe.h"
#include "matchmaking/MatchExitToMenu.h"
#include "matchmaking/MatchPortFetcher.h"
#include "matchmaking/Matchmaking.h"
#include "matchmaking/OnlineModeSync.h"
#include "matchmaking/SceneActivator.h"
#include "matchmaking/SceneSyncClient.h"
#include "matchmaking/SingleDeviceSessionManager.h"
#include "matchmaking/WeakConnectionChecker.h"
#include "matchmaking/manager_load_game2.h"
#include "presentation/ScreenWidgets.h"
#include "shell/GlobalFlagFetcher.h"
#include "shell/VersionChecker.h"
#include "shell/manager_load_game3.h"
#include "shell/manager_menu_plus.h"

namespace zelvaro {
namespace {

using screen::AddWidget;

// A settings holder that knows whether it was resolved.
struct ResolvedClientSettings {
  ClientSettings settings;
  bool resolved = false;
};

GameObject* Panel(GameObject& parent, std::string name, bool shown = false) {
  GameObject* panel = GameObject::Create(std::move(name), &parent);
  panel->SetActive(shown);
  return panel;
}

screen::Button* AddButton(GameObject& parent, std::string name, std::function<void()> onClick) {
  auto* button = AddWidget<screen::Button>(parent, std::move(name));
  button->onClick = std::move(onClick);
  return button;
}

std::string Join(const std::string& base, const char* path, const char* selector = nullptr) {
  return base + path + (selector != nullptr ? std::string("?") + selector : std::string());
}

WeakConnectionChecker* AddConnectivity(Scene& scene, GameObject& canvas, const ClientSettings& s) {
  auto* checker = GameObject::Create("WeakConnectionChecker", scene)->AddComponent<WeakConnectionChecker>();
  checker->pingUrl = s.BackendUrl(endpoints::kPing);
  checker->WeakConnectionPanel = Panel(canvas, "WeakConnectionPanel");
  checker->DisconnectedPanel = Panel(canvas, "DisconnectedPanel");
  return checker;
}

void AddLoginPanel(GameObject& canvas, manager_load_game3& boot) {
  boot.login = Panel(canvas, "login");
  boot._username = AddWidget<screen::InputField>(*boot.login, "_username");
  boot._pass = AddWidget<screen::InputField>(*boot.login, "_pass");
  AddButton(*boot.login, "load_acount", [&boot] { boot.load_acount(); });
  AddButton(*boot.login, "new_acount", [&boot] { boot.new_acount(); });
  boot.wrong_pass = Panel(*boot.login, "wrong_pass");
  boot.wrong_user = Panel(*boot.login, "wrong_user");
}

void BuildMatchSceneForPhone(Scene& scene, const char* sceneName) {
  BuildMatchScene(scene, App::Current().Service<MatchSceneSettings>());
  GameObject* manager = nullptr;
  for (GameObject* root : scene.GetRootGameObjects()) {
    if (root->name == "NetworkManager") manager = root;
  }
  if (manager == nullptr) {
    LogError("[RoadScenes] the match scene has no NetworkManager.");
    return;
  }
  auto* joiner = manager->AddComponent<AutoNetworkJoinerSafe>();
  joiner->defaultServerIP = CurrentClientSettings().serverIp;
  joiner->gameplaySceneName = sceneName;
  GameObject::Create("MatchExitToMenu", scene)->AddComponent<MatchExitToMenu>();
}

}  // namespace

const ClientSettings& CurrentClientSettings() {
  ResolvedClientSettings& holder = App::Current().Service<ResolvedClientSettings>();
  if (!holder.resolved) {
    Result<ClientSettings> resolved =
        ResolveClientSettings(App::Current().Service<ClientSettings>());
    if (resolved) {
      holder.settings = resolved.value();
    } else {
      LogError("[RoadScenes] client settings: " + resolved.error().message);
      holder.settings = ResolveClientSettings({}).value();
    }
    holder.resolved = true;
  }
  return holder.settings;
}

void BuildLoadGame3Scene(Scene& scene) {
  const ClientSettings& s = CurrentClientSettings();
  GameObject* canvas = GameObject::Create("Canvas", scene);
  auto* loader = GameObject::Create("UserLoginAndProfileLoader", scene)
                     ->AddComponent<UserLoginAndProfileLoader>();
  loader->loginUrl = Join(s.backend, endpoints::kLoginProfile, endpoints::kLoginSelector);
  loader->waitingObject = Panel(*canvas, "waiting");
  auto* flag = GameObject::Create("GlobalFlagFetcher", scene)->AddComponent<GlobalFlagFetcher>();
  flag->apiUrl = Join(s.backend, endpoints::kMaintenance, "format=json");
  auto* version = GameObject::Create("VersionChecker", scene)->AddComponent<VersionChecker>();
  version->versionCheckURL = s.BackendUrl(endpoints::kVersion);
  version->currentVersion = s.currentVersion;
  version->updateObject = Panel(*canvas, "update");
  AddConnectivity(scene, *canvas, s);
  auto* boot = canvas->AddComponent<manager_load_game3>();
  boot->loader = loader;
  boot->loading_bar = Panel(*canvas, "loading_bar", true);
  boot->sliderr = AddWidget<screen::Slider>(*boot->loading_bar, "sliderr");
  boot->statusText = AddWidget<screen::Text>(*boot->loading_bar, "statusText");
  boot->news_text = AddWidget<screen::Text>(*canvas, "news_text");
  boot->load = GameObject::Create("load", canvas)->AddComponent<Animator>();
  boot->tamir = Panel(*canvas, "tamir");
  boot->SimpleWebView = Panel(*canvas, "SimpleWebView");
  AddLoginPanel(*canvas, *boot);
}

void BuildMenu1OnlineScene(Scene& scene) {
  const ClientSettings& s = CurrentClientSettings();
  GameObject* canvas = GameObject::Create("Canvas", scene);
  GameObject* search = GameObject::Create("Matchmaking", scene);
  auto* activator = search->AddComponent<SceneActivator>();
  auto* matchmaking = search->AddComponent<Matchmaking>();
  matchmaking->baseHost = s.matchmakingHost;
  matchmaking->sceneActivator = activator;
  matchmaking->load = Panel(*canvas, "load");
  GameObject* senders = GameObject::Create("FullProfileSenderV2", scene);
  auto* profile = senders->AddComponent<FullProfileSenderV2>();
  profile->serverUrl = Join(s.backend, endpoints::kProfileSend, endpoints::kUpsertUserSelector);
  profile->netErrorPanel = Panel(*canvas, "net_error");
  senders->AddComponent<ChampValueSender>()->serverUrl =
      Join(s.backend, endpoints::kProfileSend, endpoints::kUpsertChampSelector);
  auto* session = GameObject::Create("SingleDeviceSessionManager", scene)
                      ->AddComponent<SingleDeviceSessionManager>();
  session->serverUrl = s.BackendUrl(endpoints::kSessionCheck);
  session->apiKey = s.heartbeatApiKey;
  session->duplicateLoginPanel = Panel(*canvas, "duplicateLoginPanel");
  AddConnectivity(scene, *canvas, s);
  GameObject::Create("OnlineModeSync", scene)->AddComponent<OnlineModeSync>()->apiUrl =
      s.BackendUrl(endpoints::kOnlineMode);
  auto* menu = canvas->AddComponent<manager_menu_plus>();
  menu->FullProfileSenderV2 = senders;
  menu->matchmaking = matchmaking;
  AddButton(*canvas, "play_online", [menu] { menu->play_online(); });
  menu->matching = Panel(*canvas, "matching");
  menu->matching1 = AddWidget<screen::Text>(*menu->matching, "matching1");
  AddButton(*menu->matching, "cancel_matching", [menu] { menu->cancel_matching(); });
  menu->null_pl = Panel(*canvas, "null_pl");
  menu->server_lost = Panel(*canvas, "server_lost");
  menu->server_lost_text = AddWidget<screen::Text>(*menu->server_lost, "server_lost_text");
}

void BuildLoadGame2Scene(Scene& scene) {
  const ClientSettings& s = CurrentClientSettings();
  GameObject* canvas = GameObject::Create("Canvas", scene);
  GameObject* sync1 = GameObject::Create("SceneSyncClient", scene);
  sync1->AddComponent<SceneSyncClient>()->sceneReadyUrl = s.SceneReadyUrl();
  GameObject* sync2 = GameObject::Create("SceneSyncClient2", scene);
  auto* client2 = sync2->AddComponent<SceneSyncClient2>();
  client2->apiUrl = s.MatchingApiUrl();
  auto* fetcher = GameObject::Create("MatchPortFetcher", scene)->AddComponent<MatchPortFetcher>();
  for (int row = 0; row < 3; ++row) fetcher->lookupUrls[row] = s.PortLookupUrl(row);
  fetcher->authToken = s.portLookupToken;
  fetcher->SceneSyncClient = sync1;
  fetcher->SceneSyncClient2 = sync2;
  auto* loading = canvas->AddComponent<manager_load_game2>();
  loading->sliderr = AddWidget<screen::Slider>(*canvas, "sliderr");
  loading->news_text = AddWidget<screen::Text>(*canvas, "news_text");
  loading->sceneSyncClient2 = client2;
}

void BuildGamePlay2ClientScene(Scene& scene) { BuildMatchSceneForPhone(scene, "game_play2"); }
void BuildGamePlay2_2ClientScene(Scene& scene) { BuildMatchSceneForPhone(scene, "game_play2_2"); }

void RegisterRoadScenes() {
  SceneManager::Register(kBootSceneName, BuildLoadGame3Scene);
  SceneManager::Register(kMenuSceneName, BuildMenu1OnlineScene);
  SceneManager::Register(kMatchLoadingSceneName, BuildLoadGame2Scene);
  SceneManager::Register("game_play2", BuildGamePlay2ClientScene);
  SceneManager::Register("game_play2_2", BuildGamePlay2_2ClientScene);
}

}  // namespace zelvaro
