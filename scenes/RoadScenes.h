#pragma once

// The client's road from boot to the match and back: "load_game3" (boot loading),
// "menu1_online" (first menu: search for an opponent), "load_game2" (match loading) and the
// phone's match scenes "game_play2" and "game_play2_2" (the match scene with the joiner that
// connects to the server matchmaking found). Every host comes from the App's ClientSettings.

namespace zelvaro {

class Scene;
struct ClientSettings;

// The App's client settings, resolved from their defaults on first use when nobody set them.
const ClientSettings& CurrentClientSettings();

void BuildLoadGame3Scene(Scene& scene);
void BuildMenu1OnlineScene(Scene& scene);
void BuildLoadGame2Scene(Scene& scene);
void BuildGamePlay2ClientScene(Scene& scene);
void BuildGamePlay2_2ClientScene(Scene& scene);

// Registers the road's scenes (after RegisterScenes), replacing the match scene by the phone's.
void RegisterRoadScenes();

inline constexpr const char* kBootSceneName = "load_game3";
inline constexpr const char* kMenuSceneName = "menu1_online";
inline constexpr const char* kMatchLoadingSceneName = "load_game2";

}  // namespace zelvaro
