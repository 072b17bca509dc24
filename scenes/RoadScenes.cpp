/*
 * Assembles the client's scenes for boot, menu, match loading and match, and registers them by
 * name with SceneManager. The builders draw on one ClientSettings, resolved once and kept by the
 * App, for addresses and tokens. The boot, menu and loading builders add their main components
 * first, hand them to the panel builders, and then join the remaining objects by setting fields.
 * The two match builders share a helper that adds a joiner and a result screen to the common match
 * scene.
 */
#include "scenes/RoadScenes.h"

#include "account/ClientSettings.h"
#include "account/FullProfileSenderV2.h"
#include "account/UserLoginAndProfileLoader.h"
#include "common/base/Log.h"
#include "common/wire/Endpoints.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "match/MatchScene.h"
#include "matchmaking/AutoNetworkJoinerSafe.h"
#include "matchmaking/ConnectivityPanel.h"
#include "matchmaking/MatchLoadingPanel.h"
#include "matchmaking/MatchPortFetcher.h"
#include "matchmaking/MatchResultScreen.h"
#include "matchmaking/Matchmaking.h"
#include "matchmaking/OnlineModeSync.h"
#include "matchmaking/SceneActivator.h"
#include "matchmaking/SceneSyncClient.h"
#include "matchmaking/SingleDeviceSessionManager.h"
#include "matchmaking/WeakConnectionChecker.h"
#include "matchmaking/manager_load_game2.h"
#include "platform/Links.h"
#include "presentation/ScreenKit.h"
#include "scenes/MenuAccount.h"
#include "scenes/MenuScene.h"
#include "shell/BootPanel.h"
#include "shell/GlobalFlagFetcher.h"
#include "shell/MenuPanel.h"
#include "shell/VersionChecker.h"
#include "shell/manager_load_game3.h"
#include "shell/manager_menu_plus.h"
#include "shell/opening_animation.h"

namespace zelvaro {
namespace {

// A settings holder that knows whether it was resolved.
struct ResolvedClientSettings {
  // Holds plain defaults until resolved turns true, so read it through CurrentClientSettings().
  ClientSettings settings;
  bool resolved = false;
};

// Adds no slash between base and path, so one of them must bring it. Base "B", path "/p" and
// selector "a=1" give "B/p?a=1"; a null selector leaves out the question mark as well.
std::string Join(const std::string& base, const char* path, const char* selector = nullptr) {
  return base + path + (selector != nullptr ? std::string("?") + selector : std::string());
}

// The checker sits on its own object while its panels go on the canvas. top is passed on to the
// panels, which lets the menu place its notices differently from the boot scene.
void AddConnectivity(Scene& scene, GameObject& canvas, const ScreenKit& kit,
                     const ClientSettings& s, float top = 30) {
  auto* checker =
      GameObject::Create("WeakConnectionChecker", scene)->AddComponent<WeakConnectionChecker>();
  checker->pingUrl = s.BackendUrl(endpoints::kPing);
  BuildConnectivityPanels(canvas, kit, *checker, top);
}

// The match scene with the phone's picture, controls and result screen, and the joiner.
void BuildMatchSceneForPhone(Scene& scene, const char* sceneName) {
  // Has to come first: the loop below searches the roots this call creates.
  BuildMatchScene(scene, App::Current().Service<MatchSceneSettings>());
  GameObject* manager = nullptr;
  for (GameObject* root : scene.GetRootGameObjects()) {
    // The loop does not stop at a match, so with several roots of this name the last one is used.
    if (root->name == "NetworkManager") manager = root;
  }
  // Without this object there is nowhere to attach the joiner. The scene then keeps what
  // BuildMatchScene made, without joiner or result screen.
  if (manager == nullptr) {
    LogError("[RoadScenes] the match scene has no NetworkManager.");
    return;
  }
  auto* joiner = manager->AddComponent<AutoNetworkJoinerSafe>();
  joiner->defaultServerIP = CurrentClientSettings().serverIp;
  joiner->gameplaySceneName = sceneName;
  const ClientSettings& s = CurrentClientSettings();
  auto* screen = GameObject::Create("PhoneMatchScreen", scene)->AddComponent<PhoneMatchScreen>();
  screen->settings = {Join(s.backend, endpoints::kProfileSend, endpoints::kUpsertUserSelector),
                      kMenuSceneName};
}

}  // namespace

// The reference points into an App service, so it must not be kept beyond that App. Resolution
// happens once: ClientSettings changed after the first call have no effect here, so they must be
// set before any scene is built.
const ClientSettings& CurrentClientSettings() {
  ResolvedClientSettings& holder = App::Current().Service<ResolvedClientSettings>();
  if (!holder.resolved) {
    Result<ClientSettings> resolved =
        ResolveClientSettings(App::Current().Service<ClientSettings>());
    if (resolved) {
      holder.settings = resolved.value();
    } else {
      LogError("[RoadScenes] client settings: " + resolved.error().message);
      // Settings that fail to resolve are replaced as a whole by the resolved defaults. value() is
      // taken directly, so a default ClientSettings must always resolve.
      holder.settings = ResolveClientSettings({}).value();
    }
    // Set on both paths, so a failure is logged once and not tried again for each scene.
    holder.resolved = true;
  }
  return holder.settings;
}

// manager_load_game3 is added before BuildBootPanels because that call takes it by reference. The
// panels it returns then supply the loader's waiting object and the version checker's update
// object.
void BuildLoadGame3Scene(Scene& scene) {
  const ClientSettings& s = CurrentClientSettings();
  GameObject& canvas = ScreenKit::BuildCanvas(scene);
  const ScreenKit kit(canvas.app());
  auto* boot = canvas.AddComponent<manager_load_game3>();
  const BootPanels panels = BuildBootPanels(canvas, kit, *boot);
  auto* loader = GameObject::Create("UserLoginAndProfileLoader", scene)
                     ->AddComponent<UserLoginAndProfileLoader>();
  loader->loginUrl = Join(s.backend, endpoints::kLoginProfile, endpoints::kLoginSelector);
  loader->waitingObject = panels.waiting;
  boot->loader = loader;
  auto* flag = GameObject::Create("GlobalFlagFetcher", scene)->AddComponent<GlobalFlagFetcher>();
  flag->apiUrl = Join(s.backend, endpoints::kMaintenance, "format=json");
  auto* version = GameObject::Create("VersionChecker", scene)->AddComponent<VersionChecker>();
  version->versionCheckURL = s.BackendUrl(endpoints::kVersion);
  version->currentVersion = s.currentVersion;
  version->updateObject = panels.update;
  AddConnectivity(scene, canvas, kit, s);
}

// The order follows the dependencies: both menu components exist before BuildMenuPanels, the
// returned panels feed matchmaking and the profile sender, and the sender exists before
// BuildMenuAccount receives it.
void BuildMenu1OnlineScene(Scene& scene) {
  const ClientSettings& s = CurrentClientSettings();
  GameObject& canvas = ScreenKit::BuildCanvas(scene);
  const ScreenKit kit(canvas.app());
  auto* opening = canvas.AddComponent<opening_animation>();
  auto* menu = canvas.AddComponent<manager_menu_plus>();
  const MenuPanels panels = BuildMenuPanels(canvas, kit, *menu, *opening);
  menu->opening = opening;
  Links& links = canvas.app().Service<Links>();
  // A borrowed pointer: the Links service keeps ownership, so its opener must not be replaced
  // while this menu is in use.
  menu->links = links.opener.get();
  menu->linkSettings = links.settings;
  GameObject* search = GameObject::Create("Matchmaking", scene);
  // One activator serves both matchmaking and the menu, which receives the same pointer below.
  auto* activator = search->AddComponent<SceneActivator>();
  auto* matchmaking = search->AddComponent<Matchmaking>();
  matchmaking->baseHost = s.matchmakingHost;
  matchmaking->sceneActivator = activator;
  matchmaking->load = panels.load;
  GameObject* senders = GameObject::Create("FullProfileSenderV2", scene);
  auto* profile = senders->AddComponent<FullProfileSenderV2>();
  profile->serverUrl = Join(s.backend, endpoints::kProfileSend, endpoints::kUpsertUserSelector);
  profile->netErrorPanel = panels.net_error;
  // Shares the object of the profile sender, so the single GameObject given to the menu leads to
  // both. Both post to the same path and differ only in the selector.
  senders->AddComponent<ChampValueSender>()->serverUrl =
      Join(s.backend, endpoints::kProfileSend, endpoints::kUpsertChampSelector);
  menu->FullProfileSenderV2 = senders;
  menu->matchmaking = matchmaking;
  menu->sceneActivator = activator;
  BuildMenuProgression(scene, canvas, s, panels, *menu, *opening);
  BuildMenuAccount(canvas, kit, s, *menu, *opening, profile);
  BuildMenuHints(canvas, kit, *opening);
  auto* session = GameObject::Create("SingleDeviceSessionManager", scene)
                      ->AddComponent<SingleDeviceSessionManager>();
  session->serverUrl = s.BackendUrl(endpoints::kSessionCheck);
  session->apiKey = s.heartbeatApiKey;
  session->duplicateLoginPanel = panels.duplicateLoginPanel;
  AddConnectivity(scene, canvas, kit, s, kMenuNoticeTop);
  GameObject::Create("OnlineModeSync", scene)->AddComponent<OnlineModeSync>()->apiUrl =
      s.BackendUrl(endpoints::kOnlineMode);
}

// Two sync objects are made here. The port fetcher holds both as GameObjects, whereas
// manager_load_game2 gets the second one's component directly.
void BuildLoadGame2Scene(Scene& scene) {
  const ClientSettings& s = CurrentClientSettings();
  GameObject& canvas = ScreenKit::BuildCanvas(scene);
  const ScreenKit kit(canvas.app());
  auto* loading = canvas.AddComponent<manager_load_game2>();
  BuildMatchLoadingPanel(canvas, kit, *loading);
  GameObject* sync1 = GameObject::Create("SceneSyncClient", scene);
  sync1->AddComponent<SceneSyncClient>()->sceneReadyUrl = s.SceneReadyUrl();
  GameObject* sync2 = GameObject::Create("SceneSyncClient2", scene);
  auto* client2 = sync2->AddComponent<SceneSyncClient2>();
  client2->apiUrl = s.MatchingApiUrl();
  auto* fetcher = GameObject::Create("MatchPortFetcher", scene)->AddComponent<MatchPortFetcher>();
  // Rows 0, 1 and 2 each get their own lookup address; the bound must stay within the fetcher's
  // lookupUrls.
  for (int row = 0; row < 3; ++row) fetcher->lookupUrls[row] = s.PortLookupUrl(row);
  fetcher->authToken = s.portLookupToken;
  fetcher->SceneSyncClient = sync1;
  fetcher->SceneSyncClient2 = sync2;
  loading->sceneSyncClient2 = client2;
}

// The two match scenes differ only in the name passed on to the joiner.
void BuildGamePlay2ClientScene(Scene& scene) { BuildMatchSceneForPhone(scene, "game_play2"); }
void BuildGamePlay2_2ClientScene(Scene& scene) { BuildMatchSceneForPhone(scene, "game_play2_2"); }

void RegisterRoadScenes() {
  SceneManager::Register(kBootSceneName, BuildLoadGame3Scene);
  SceneManager::Register(kMenuSceneName, BuildMenu1OnlineScene);
  SceneManager::Register(kMatchLoadingSceneName, BuildLoadGame2Scene);
  // These two names are also given to the joiner as gameplaySceneName by the builders above, so
  // they must be changed together.
  SceneManager::Register("game_play2", BuildGamePlay2ClientScene);
  SceneManager::Register("game_play2_2", BuildGamePlay2_2ClientScene);
}

}  // namespace zelvaro
