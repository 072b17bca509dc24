/*
 * Ties the client connection to the life of the match scene. Awake clears whatever network is
 * still running, and Start then sets address and port before it tries to connect. Coming back from
 * a pause or regaining focus goes through the same TryStartClientSafe, which does nothing while a
 * client is active. Leaving the scene, a long pause and destruction all end in CleanShutdown.
 */
#include "matchmaking/AutoNetworkJoinerSafe.h"

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "matchmaking/MatchEntry.h"
#include "net/NetworkManager.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"

namespace zelvaro {

void NetUtil::CleanShutdown() {
  NetworkManager* manager = NetworkManager::ForCurrentApp();
  if (manager == nullptr) return;
  manager->StopClient();
  manager->StopServer();
}

void AutoNetworkJoinerSafe::Awake() {
  NetUtil::CleanShutdown();
  // The handler captures `this`, so OnDestroy has to unsubscribe it before the object goes away.
  sceneSubscription_ = SceneManager::activeSceneChanged().Subscribe(
      [this](const std::string&, Scene& scene) {
        if (scene.name() != gameplaySceneName) NetUtil::CleanShutdown();
      });
}

void AutoNetworkJoinerSafe::Start() {
  if (started) return;
  started = true;
  gameObject().app().settings().runInBackground = true;
  auto* manager = gameObject().GetComponent<NetworkManager>();
  if (manager == nullptr) {
    LogWarning("[AutoNetworkJoinerSafe] no network manager on this object.");
    return;
  }
  manager->networkAddress = PlayerPrefs::Get(plain_settings::ServerIp().WithDefault(defaultServerIP));
  const int port = PlayerPrefs::Get(plain_settings::MatchPort());
  manager->transport().set_port(static_cast<std::uint16_t>(port));
  LogInfo("🌐 اتصال به سرور: " + manager->networkAddress + ":" + std::to_string(port));
  // An active server in this process means no client is started here.
  if (autoClient && !manager->server().active()) TryStartClientSafe(manager);
}

// Resume and focus can both call this for one return to the app; the first check makes the second
// call harmless once a client is active. The token is read anew for each attempt and must be set
// before StartClient.
void AutoNetworkJoinerSafe::TryStartClientSafe(NetworkManager* manager) {
  if (manager == nullptr || manager->client().isConnected() || manager->client().active()) return;
  manager->SetCredential(gameObject().app().Service<MatchEntry>().joinToken);
  if (Result<void> started = manager->StartClient(); !started) {
    LogWarning("[AutoNetworkJoinerSafe] Starting the client failed; it may already be active: " +
               started.error().message);
  }
}

void AutoNetworkJoinerSafe::OnApplicationPause(bool paused) {
  isPaused = paused;
  // Cancels a shutdown still waiting from an earlier pause, so quick pauses do not stack timers
  // and a return within `shutdownDelay` keeps the connection.
  StopCoroutine(delayedShutdownCo_);
  if (paused) {
    delayedShutdownCo_ = StartCoroutine(DelayedShutdown());
  } else if (autoReconnectOnReturn) {
    TryStartClientSafe(gameObject().GetComponent<NetworkManager>());
  }
}

void AutoNetworkJoinerSafe::OnApplicationFocus(bool focused) {
  if (focused && autoReconnectOnReturn) {
    TryStartClientSafe(gameObject().GetComponent<NetworkManager>());
  }
}

Routine AutoNetworkJoinerSafe::DelayedShutdown() {
  co_await WaitForSeconds(shutdownDelay);
  // Checked again after the wait, so only an app that is still paused loses its network.
  if (isPaused) NetUtil::CleanShutdown();
}

void AutoNetworkJoinerSafe::OnDestroy() {
  SceneManager::activeSceneChanged().Unsubscribe(sceneSubscription_);
  NetUtil::CleanShutdown();
}

}  // namespace zelvaro
