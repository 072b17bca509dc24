#pragma once

#include "match/MatchSceneSettings.h"

namespace zelvaro {

class Scene;

// The objects of the match scene: the stadium with its goals and scoring areas ("LeftNet",
// "RightNet"), the start points, the match screen "Canvas" with its texts and goal panels, the
// sound banks "sounds_manager" and "SoundManager", the "ball_shadow", and the network manager
// "NetworkManager" with the templates of the avatars, the ball and the match-state object.
void BuildMatchScene(Scene& scene, const MatchSceneSettings& settings);

}  // namespace zelvaro
