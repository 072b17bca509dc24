#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "persistence/PrefKey.h"
#include "persistence/PrefsSettings.h"
#include "persistence/PrefsStore.h"

namespace zelvaro {

class App;

// Settings of an App's saved-state store; give them with SecurePlayerPrefs::Configure before
// the store's first use.
struct SecurePrefsSettings {
  KeyDerivationSettings key_derivation;
  SaveSettings saving;
};

// The saved-state store, class-level: every operation works on the store of the current App
// (App::Current()), kept in that App's data directory ("secureprefs.dat" and
// "secureprefs.dat.bak"). Each App has its own store, so a test with a server and two phones
// gives each its own data directory and nothing is shared between them.
//
// The first operation of an App loads its files (deriving the keys once per process) and adds
// the object "[SecurePlayerPrefs]" to its persistent scene, whose Runner starts the follow-up
// saves and saves blocking when the App is paused, loses focus or quits. Main thread only.
class SecurePlayerPrefs {
 public:
  static bool HasKey(std::string_view key);
  static std::int32_t GetInt(std::string_view key, std::int32_t def);
  static void SetInt(std::string_view key, std::int32_t value);
  static float GetFloat(std::string_view key, float def);
  static void SetFloat(std::string_view key, float value);
  static std::string GetString(std::string_view key, std::string_view def);
  static void SetString(std::string_view key, std::optional<std::string_view> value);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static void Save();

  // The same through the key catalogue (SavedStateKeys.h): reads pass the key's default.
  static std::int32_t Get(const IntKey& key) { return GetInt(key.name, key.fallback); }
  static float Get(const FloatKey& key) { return GetFloat(key.name, key.fallback); }
  static std::string Get(const StringKey& key) { return GetString(key.name, key.fallback); }
  static void Set(const IntKey& key, std::int32_t value) { SetInt(key.name, value); }
  static void Set(const FloatKey& key, float value) { SetFloat(key.name, value); }
  static void Set(const StringKey& key, std::string_view value) { SetString(key.name, value); }
  static bool Has(const PresenceKey& key) { return HasKey(key.name); }
  // Whether a typed key holds a value at all (readers that tell absent from the default).
  template <typename T>
  static bool Has(const TypedKey<SavedStateStore, T>& key) {
    return HasKey(key.name);
  }
  // Writes the flag the way its key is written ("ok" or 1).
  static void Mark(const PresenceKey& key);
  template <typename T>
  static void Delete(const TypedKey<SavedStateStore, T>& key) {
    DeleteKey(key.name);
  }
  static void Delete(const PresenceKey& key) { DeleteKey(key.name); }

  // Before the first use of the App's store; afterwards it is a programming mistake.
  static void Configure(App& app, SecurePrefsSettings settings);
  // The store of a given App, for code that runs outside its frames (tests, tools).
  static PrefsStore& Of(App& app);

  // The per-frame driver on "[SecurePlayerPrefs]".
  class Runner : public Behaviour {
   public:
    explicit Runner(PrefsStore& store) : store_(store) {}
    void Update() override { store_.Update(); }
    void OnApplicationPause(bool paused) override { store_.OnApplicationPause(paused); }
    void OnApplicationFocus(bool focused) override { store_.OnApplicationFocus(focused); }
    void OnApplicationQuit() override { store_.OnApplicationQuit(); }

   private:
    PrefsStore& store_;
  };
};

}  // namespace zelvaro
