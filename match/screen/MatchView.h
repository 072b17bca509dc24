#pragma once

namespace zelvaro {

class Scene;
struct MatchSceneSettings;

// The phone's picture and controls of a loaded match scene (match servers stay headless): the
// "Main Camera" fitted to the 37:18 pitch (mirrored for side 2), the stadium's art placed on the
// physics, the avatars', ball's and shadows' pictures and effects (MatchPresenter), the score,
// clock, banner and goal panels as canvas texts in the theme's styles, the players' header and
// the waiting panel (manager_online3), the emote buttons and bubbles, the head-squeeze
// countdown, and the controls (PlayerButtonsHandler) laid out for two thumbs. Needs the App's
// atlas and theme loaded.
void BuildMatchView(Scene& scene, const MatchSceneSettings& settings);

}  // namespace zelvaro
