/*
 * Forwards the static settings calls to the store of the current App. That store lives in a
 * per-App service, which also saves it on pause and on quit. Those saves and the explicit one
 * share a helper, so a failure is logged the same way in each case.
 */
#include "persistence/PlayerPrefs.h"

#include "common/base/Log.h"
#include "engine/App.h"
#include "persistence/PlayerPrefsStore.h"

namespace zelvaro {
namespace {

bool SaveLogged(PlayerPrefsStore& store) {
  Result<void> saved = store.Save();
  if (!saved) LogWarning("[PlayerPrefs] save failed: " + saved.error().message);
  return saved.ok();
}

// The per-App store, saved when the App is paused or quits, as a phone would.
class PlayerPrefsService {
 public:
  // Building the service reads no settings; the store loads its file at the first access to a
  // value.
  explicit PlayerPrefsService(App& app)
      : app_(app), store_(app.persistentDataPath() + "/" + std::string(PlayerPrefs::kFileName)) {
    pause_id_ = app.onPause.Subscribe([this](bool paused) {
      // Only the change to paused saves; a call with false does nothing.
      if (paused) SaveLogged(store_);
    });
    quit_id_ = app.onQuit.Subscribe([this] { SaveLogged(store_); });
  }
  ~PlayerPrefsService() {
    // Both handlers capture this, so they must be removed before store_ is destroyed.
    app_.onPause.Unsubscribe(pause_id_);
    app_.onQuit.Unsubscribe(quit_id_);
  }
  PlayerPrefsService(const PlayerPrefsService&) = delete;
  PlayerPrefsService& operator=(const PlayerPrefsService&) = delete;

  PlayerPrefsStore& store() { return store_; }

 private:
  App& app_;
  PlayerPrefsStore store_;
  int pause_id_ = 0;
  int quit_id_ = 0;
};

PlayerPrefsStore& Current() {
  // The App is looked up on each call and not remembered, so the static methods follow a change of
  // the current App.
  return PlayerPrefs::Of(App::Current());
}

}  // namespace

PlayerPrefsStore& PlayerPrefs::Of(App& app) {
  return app.Service<PlayerPrefsService>().store();
}

bool PlayerPrefs::HasKey(std::string_view key) {
  return Current().HasKey(key);
}
int PlayerPrefs::GetInt(std::string_view key, int default_value) {
  return Current().GetInt(key, default_value);
}
float PlayerPrefs::GetFloat(std::string_view key, float default_value) {
  return Current().GetFloat(key, default_value);
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view default_value) {
  return Current().GetString(key, default_value);
}
void PlayerPrefs::SetInt(std::string_view key, int value) {
  Current().SetInt(key, value);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
  Current().SetFloat(key, value);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  Current().SetString(key, value);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
  Current().DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
  Current().DeleteAll();
}
bool PlayerPrefs::Save() {
  return SaveLogged(Current());
}

}  // namespace zelvaro
