/*
 * Prepares the first run of the start screen and leaves for "load_game3" after a delay or on
 * request.
 */
#include "shell/manager_load.h"

#include "engine/SceneManager.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"

namespace zelvaro {

void manager_load::Start() {
  if (!SecurePlayerPrefs::Has(saved_state::StartScreenFirstRun())) {
    // A username saved before the first-run marker exists ends the tutorial, since manager_help
    // keeps a 4.
    if (SecurePlayerPrefs::Has(saved_state::Username())) {
      PlayerPrefs::Set(plain_settings::SelectHelp(), 4);
    }
    SecurePlayerPrefs::Mark(saved_state::StartScreenFirstRun());
  }
  Invoke([this] { load_scene(); }, autoLoadDelay);
}

void manager_load::load_scene() {
  // Makes the second of the two triggers, delay or press, do nothing.
  if (loading_) return;
  loading_ = true;
  SceneManager::LoadScene("load_game3");
}

}  // namespace zelvaro
