#pragma once

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/SceneManager.h"

namespace zelvaro {

class Scene;

// Holds the chosen role of the current online match across the loading and match scenes. At
// most one lives per App: a second one destroys itself when it wakes. The live one survives
// scene changes until a scene loads whose name is not in allowedScenes.
class GameSessionData : public Behaviour {
 public:
  // The live holder of the current App, or null.
  static GameSessionData* Instance();

  std::string chosenRole;  // "player1" or "player2"
  // The constructed list; note that the match scenes are named "game_play2" and "game_play2_2",
  // so with it the holder ends when the match scene loads. A scene may set its own list.
  std::vector<std::string> allowedScenes{"load_game2", "gameplay_online"};

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnSceneLoaded(Scene& scene, LoadSceneMode mode);
  bool IsInstance() const;

  int scene_loaded_subscription_ = 0;
};

}  // namespace zelvaro
