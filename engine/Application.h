#pragma once

// Application-level settings and facts of the current App (App::Current()): the identifier,
// the persistent data directory, the device identifier, the frame rate and background running.
// Pause, focus and quit notifications: Behaviour callbacks, and App::onPause/onFocus/onQuit for
// services that are not behaviours.

#include <string>

namespace zelvaro {

class Application {
 public:
  // AppSettings::identifier; default "com.zelvaro.game".
  static const std::string& identifier();
  // The data directory (--data-dir), created on first use.
  static const std::string& persistentDataPath();
  // 32 lowercase hexadecimal digits, made once and kept in the data directory.
  static const std::string& deviceUniqueIdentifier();
  static int targetFrameRate();
  static void SetTargetFrameRate(int frames_per_second);
  static bool runInBackground();
  static void SetRunInBackground(bool run);
  static bool isFocused();
  static void Quit(int exit_code = 0);
};

}  // namespace zelvaro
