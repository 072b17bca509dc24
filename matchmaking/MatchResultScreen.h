#pragma once

#include <string>

#include "engine/Behaviour.h"

namespace zelvaro {

class MatchExitToMenu;
class ResultPanel;
class Scene;
class manager_finish_online2;

struct MatchResultScreenSettings {
  // The back-end's "/tavrin/zelvaro/profile_send/profile_send.php?upsert_user"; empty: no upload
  // on the way back.
  std::string profileUploadUrl;
  std::string menuScene = "menu1_online";
};

struct MatchResultScreen {
  manager_finish_online2* finish = nullptr;
  ResultPanel* panel = nullptr;
  MatchExitToMenu* exit = nullptr;
};

// The result screen of a phone's match scene, added to a scene built by BuildMatchScene whose
// "Canvas" BuildMatchView has dressed: the result panel over the match's canvas (drawn last, so
// it takes the presses while shown), manager_finish_online2 with its chest grant and its sounds,
// a profile sender that wakes only for the upload on the way back, and MatchExitToMenu for the
// faults. The continue control applies the rewards, forces the upload and waits for it, then
// loads `menuScene`.
MatchResultScreen BuildMatchResultScreen(Scene& scene, const MatchResultScreenSettings& settings);

// Dresses a phone's match scene when it wakes: BuildMatchView, then BuildMatchResultScreen. The
// scene builder creates it as the scene's last root, because the view's lookups by name and tag
// see the scene's objects only once they are up.
class PhoneMatchScreen : public Behaviour {
 public:
  MatchResultScreenSettings settings;
  MatchResultScreen screen;  // what it built

  void Awake() override;
};

}  // namespace zelvaro
