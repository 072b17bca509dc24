#pragma once

// "progression_gallery": the progression panels over a sample profile, for looking at them
// (screenshots) and pressing them by name in tests. The plain name shows the card screen with
// the level display; each page below shows one more panel at full size, opened as a player
// would open it:
//   progression_gallery_card_info, _card_level_up, _packs, _pack_dialog, _opening, _summary,
//   _ladder, _crowns, _shop, _reward, _level_up, _result.

#include <string>
#include <vector>

namespace zelvaro {

class Scene;

inline constexpr const char* kProgressionGallerySceneName = "progression_gallery";

// Every page's scene name, the plain gallery first.
std::vector<std::string> ProgressionGalleryScenes();
// Builds the page of that scene name (the plain gallery for an unknown one).
void BuildProgressionGalleryScene(Scene& scene, const std::string& page);

}  // namespace zelvaro
