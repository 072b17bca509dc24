#pragma once

#include <string>
#include <string_view>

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
  // Writes pending changes; a failure is logged and the changes stay pending. True when the file
  // holds every change.
  static bool Save();

  // The store of a given App, for code that runs outside its frames.
  static PlayerPrefsStore& Of(App& app);
};

}  // namespace zelvaro
