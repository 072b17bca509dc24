#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace zelvaro {

class GameObject;

namespace rules {

// A version of 2 to 4 components, compared component by component; an absent component counts
// lower than any present one (1.0 < 1.0.0).
struct AppVersion {
  std::vector<int> parts;
  auto operator<=>(const AppVersion& other) const = default;
};

// Keeps only digits and dots, strips outer dots, splits dropping empty parts, pads one part
// with "0", keeps at most four; empty when nothing valid remains.
std::optional<AppVersion> TryParseVersionSafe(std::string_view input);

}  // namespace rules

// Shows the update notice while the back-end announces a newer version than this app's.
class VersionChecker : public Behaviour {
 public:
  // The back-end's "/zelvaro_version/manage_version.php".
  std::string versionCheckURL;
  std::string currentVersion = "1.0.0";
  float checkInterval = 300;
  GameObject* updateObject = nullptr;

  void Start() override;
  Routine CheckVersion();

 private:
  Routine CheckVersionRoutine();
  void Hide();
};

}  // namespace zelvaro
