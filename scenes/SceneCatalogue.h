#pragma once

// Registers every scene builder of the game with the SceneManager, the start scene first.
// Explicit (not static initialisers) because the builders live in a static library.

namespace zelvaro {

// The start scene: the first one the client loads.
inline constexpr const char* kStartSceneName = "load_game";

void RegisterScenes();

}  // namespace zelvaro
