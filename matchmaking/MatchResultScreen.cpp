/*
 * Assembles the end-of-match objects and joins them by pointers and callbacks. The finish
 * component receives its chest grant, its sounds and two hooks into the profile sender; the panel
 * gets the finish component, and its continue control leads back to that component's
 * ReturnAfterUpload. PhoneMatchScreen::Awake runs the assembly after the match view is built.
 * Without a root named "Canvas" no panel is made, and the exit component is told so.
 */
#include "matchmaking/MatchResultScreen.h"

#include "account/FullProfileSenderV2.h"
#include "engine/App.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/ObjectRef.h"
#include "engine/Scene.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/art/Theme.h"
#include "match/MatchSceneSettings.h"
#include "match/screen/MatchView.h"
#include "matchmaking/MatchExitToMenu.h"
#include "matchmaking/ResultPanel.h"
#include "matchmaking/manager_finish_online2.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "presentation/SoundManager.h"
#include "progression/PanelKit.h"
#include "progression/manager_packs.h"

namespace zelvaro {
namespace {

// Looks at the scene's roots only, not at their children, and gives the first match or null.
GameObject* SceneRoot(Scene& scene, const char* name) {
  for (GameObject* root : scene.GetRootGameObjects()) {
    if (root->name == name) return root;
  }
  return nullptr;
}

SoundManager* BuildFinishSounds(Scene& scene) {
  GameObject* bank = GameObject::Create("finish_sounds", scene);
  for (const char* name : {"Referee_end", "Match_Won", "Match_Lost"}) {
    GameObject::Create(name, bank)->AddComponent<AudioSource>()->clip = {name, 1.5f};
  }
  return bank->AddComponent<SoundManager>();  // after its children: it reads them when it wakes
}

// The sender sleeps through the match (no periodic uploads from the match scene) and wakes for
// the one upload the way back forces, for a registered player only: as on the menu, a guest's
// sender never runs (its periodic upload would send a guest's profile).
void WireProfileUpload(Scene& scene, manager_finish_online2& finish, const std::string& url) {
  // With no address neither hook is set, and no sender object is created.
  if (url.empty()) return;
  auto* sender =
      GameObject::Create("FullProfileSenderV2", scene)->AddComponent<FullProfileSenderV2>();
  sender->serverUrl = url;
  sender->SetEnabled(false);
  ObjectRef<FullProfileSenderV2> link(sender);
  finish.FullProfileSenderV2.force = [link] {
    // The guest flag is read when the upload is forced, not when the scene is built, so the value
    // at the end of the match decides.
    if (!link || SecurePlayerPrefs::Get(saved_state::FakeUsername()) != 0) return;
    link->SetEnabled(true);
    link->ForceSendProfile();
  };
  finish.FullProfileSenderV2.inFlight = [link] { return link && link->isSending; };
}

}  // namespace

MatchResultScreen BuildMatchResultScreen(Scene& scene, const MatchResultScreenSettings& settings) {
  App& app = scene.app();
  MatchResultScreen screen;
  GameObject* holder = GameObject::Create("manager_finish_online2", scene);
  auto* grant = holder->AddComponent<receive_pack>();
  screen.finish = holder->AddComponent<manager_finish_online2>();
  screen.finish->receivePack = grant;
  screen.finish->sounds = BuildFinishSounds(scene);
  WireProfileUpload(scene, *screen.finish, settings.profileUploadUrl);

  GameObject* canvas = SceneRoot(scene, "Canvas");
  if (canvas != nullptr) {
    const PanelKit kit{PanelLookFrom(app.Service<Theme>()), app.Service<SpriteAtlas>()};
    screen.panel = &BuildResultPanel(kit, *canvas, *screen.finish);
    // The callback outlives this call, so it takes copies of the component pointer and the menu
    // name rather than references to `screen` or `settings`.
    manager_finish_online2* finish = screen.finish;
    screen.panel->afterContinue = [finish, menu = settings.menuScene] {
      finish->ReturnAfterUpload(menu);
    };
  }

  screen.exit = GameObject::Create("MatchExitToMenu", scene)->AddComponent<MatchExitToMenu>();
  // Without a panel there is no continue control to lead out of the scene, so the flag is set in
  // just that case.
  screen.exit->leaveAfterFinish = screen.panel == nullptr;
  return screen;
}

void PhoneMatchScreen::Awake() {
  Scene& scene = gameObject().scene();
  BuildMatchView(scene, scene.app().Service<MatchSceneSettings>());
  screen = BuildMatchResultScreen(scene, settings);
}

}  // namespace zelvaro
