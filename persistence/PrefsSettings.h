#pragma once

#include <string>

namespace zelvaro {

// How the saved-state keys are derived. Files are readable only with the values that wrote them,
// so these stay at their defaults in every released build; they are settings so that a
// deployment that wants its own values does not have to patch the code.
struct KeyDerivationSettings {
  // Appended to the application identifier to form the PBKDF2 password: 20 ASCII letters,
  // digits or underscores, beginning with an underscore.
  std::string password_suffix = "_zv_prefs_3Kq8TmW2xR";
  // PBKDF2 salt: 12 ASCII letters or digits.
  std::string salt = "p7LdQ2vX9cNs";
  int iterations = 20000;

  bool operator==(const KeyDerivationSettings&) const = default;
};

// Everything one store needs to find and read its files.
struct PrefsLocation {
  std::string data_directory;
  std::string application_identifier;
  KeyDerivationSettings key_derivation;
};

// When the runner saves, in seconds of unscaled real time.
struct SaveSettings {
  double SaveDebounceSeconds = 0.4;      // from being marked dirty to the runner's save
  double MinIntervalBetweenSaves = 0.9;  // from the end of one save to the next runner save
  // When true every set and every successful delete marks the store dirty. Off in the game:
  // callers save explicitly after each group of changes.
  bool AutoSave = false;
};

}  // namespace zelvaro
