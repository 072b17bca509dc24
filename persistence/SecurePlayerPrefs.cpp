/*
 * Routes the class-level operations to the store of the current App. A call goes through Current
 * and Of to the App's service, which is built on first use with its settings, scheduler and store,
 * and which makes sure the runner object exists before it hands out the store. Configure has to
 * come before that first use, because the service copies the settings when it is built.
 */
#include "persistence/SecurePlayerPrefs.h"

#include <cassert>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "persistence/AppSaveScheduler.h"

namespace zelvaro {
namespace {

PrefsLocation LocationOf(App& app, const KeyDerivationSettings& key_derivation) {
  return PrefsLocation{app.persistentDataPath(), app.settings().identifier, key_derivation};
}

// One App's store with its scheduler and its runner object.
class SecurePlayerPrefsService {
 public:
  explicit SecurePlayerPrefsService(App& app)
      : app_(app),
        settings_(app.FindService<SecurePrefsSettings>() ? *app.FindService<SecurePrefsSettings>()
                                                         : SecurePrefsSettings{}),
        scheduler_(app),
        store_(LocationOf(app, settings_.key_derivation), scheduler_, settings_.saving) {}

  // The runner is made with the store and again if something destroyed it.
  PrefsStore& store() {
    if (!runner_) CreateRunner();
    return store_;
  }

 private:
  void CreateRunner() {
    GameObject* object = GameObject::Create("[SecurePlayerPrefs]", app_.scenes().persistent());
    object->AddComponent<SecurePlayerPrefs::Runner>(store_);
    runner_ = object;
  }

  App& app_;
  const SecurePrefsSettings settings_;
  AppSaveScheduler scheduler_;
  // Built from settings_ and scheduler_, so it must stay declared after them; it is then also
  // destroyed before them.
  PrefsStore store_;
  ObjectRef<GameObject> runner_;
};

// Looked up on every call and not cached, so a change of the current App takes effect with the
// next operation.
PrefsStore& Current() {
  return SecurePlayerPrefs::Of(App::Current());
}

}  // namespace

PrefsStore& SecurePlayerPrefs::Of(App& app) {
  return app.Service<SecurePlayerPrefsService>().store();
}

void SecurePlayerPrefs::Configure(App& app, SecurePrefsSettings settings) {
  // Where asserts are compiled out, a late call leaves the existing store's settings as they are,
  // since the service holds its own copy.
  assert(!app.FindService<SecurePlayerPrefsService>() &&
         "SecurePlayerPrefs::Configure after the store's first use");
  app.EmplaceService<SecurePrefsSettings>(std::move(settings));
}

bool SecurePlayerPrefs::HasKey(std::string_view key) {
  return Current().HasKey(key);
}
std::int32_t SecurePlayerPrefs::GetInt(std::string_view key, std::int32_t def) {
  return Current().GetInt(key, def);
}
void SecurePlayerPrefs::SetInt(std::string_view key, std::int32_t value) {
  Current().SetInt(key, value);
}
float SecurePlayerPrefs::GetFloat(std::string_view key, float def) {
  return Current().GetFloat(key, def);
}
void SecurePlayerPrefs::SetFloat(std::string_view key, float value) {
  Current().SetFloat(key, value);
}
std::string SecurePlayerPrefs::GetString(std::string_view key, std::string_view def) {
  return Current().GetString(key, def);
}
void SecurePlayerPrefs::SetString(std::string_view key, std::optional<std::string_view> value) {
  Current().SetString(key, value);
}
void SecurePlayerPrefs::DeleteKey(std::string_view key) {
  Current().DeleteKey(key);
}
void SecurePlayerPrefs::DeleteAll() {
  Current().DeleteAll();
}
void SecurePlayerPrefs::Save() {
  Current().Save();
}

// Has looks at presence and accepts either form, but the stored type follows the key:
// Mark(SeasonOffer(5)) stores the integer 1 under "season_offer_5", Mark(League(1, 5)) stores "ok"
// under "lige_15".
void SecurePlayerPrefs::Mark(const PresenceKey& key) {
  if (key.mark == PresenceMark::Ok) {
    SetString(key.name, "ok");
  } else {
    SetInt(key.name, 1);
  }
}

}  // namespace zelvaro
