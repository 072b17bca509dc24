#pragma once

#include <string>
#include <string_view>

#include "persistence/PrefKey.h"

namespace zelvaro {

class App;
class PlayerPrefsStore;

// The plain settings store of the current App (App::Current()): the file "playerprefs.json" in
// its data directory, read on first use (see PlayerPrefsStore.h for types, the file and damaged
// files). Changes are written by Save, and by the App itself when it is paused or quits.
// Main-thread only.
class PlayerPrefs {
 public:
  static constexpr std::string_view kFileName = "playerprefs.json";

  static bool HasKey(std::string_view key);
  static int GetInt(std::string_view key, int default_value = 0);
  static float GetFloat(std::string_view key, float default_value = 0.0f);
  static std::string GetString(std::string_view key, std::string_view default_value = "");
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // The same through the key catalogue (PlainSettingsKeys.h): reads pass the key's default.
  static int Get(const PlainIntKey& key) { return GetInt(key.name, key.fallback); }
  static float Get(const PlainFloatKey& key) { return GetFloat(key.name, key.fallback); }
  static std::string Get(const PlainStringKey& key) { return GetString(key.name, key.fallback); }
  static void Set(const PlainIntKey& key, int value) { SetInt(key.name, value); }
  static void Set(const PlainFloatKey& key, float value) { SetFloat(key.name, value); }
  static void Set(const PlainStringKey& key, std::string_view value) {
    SetString(key.name, value);
  }
  template <typename T>
  static bool Has(const TypedKey<PlainSettingsStore, T>& key) {
    return HasKey(key.name);
  }
  template <typename T>
  static void Delete(const TypedKey<PlainSettingsStore, T>& key) {
    DeleteKey(key.name);
  }

  // Writes pending changes; a failure is logged and the changes stay pending. True when the file
  // holds every change.
  static bool Save();

  // The store of a given App, for code that runs outside its frames.
  static PlayerPrefsStore& Of(App& app);
};

}  // namespace zelvaro
