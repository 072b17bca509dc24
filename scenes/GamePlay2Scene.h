#pragma once

namespace zelvaro {

class Scene;

// "game_play2", the match scene (BuildMatchScene), built from the App's MatchSceneSettings.
void BuildGamePlay2Scene(Scene& scene);

inline constexpr const char* kMatchSceneName = "game_play2";

}  // namespace zelvaro
