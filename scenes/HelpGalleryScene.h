#pragma once

// "help_gallery": the tutorial hints over a stand-in of the menu's widgets they point at (the
// play button, the pack slots, the cards and leagues buttons, a hidden card screen) and the
// promotional gift's button with a gift waiting, for looking at them (screenshots) and pressing
// them by name. The plain name starts the tutorial as the
// menu does (hint 0); help_gallery_1, _2 and _3 move it on to that hint once it has started.

#include <string>
#include <vector>

namespace zelvaro {

class Scene;

inline constexpr const char* kHelpGallerySceneName = "help_gallery";

// Every page's scene name, the plain gallery first.
std::vector<std::string> HelpGalleryScenes();
void BuildHelpGalleryScene(Scene& scene, const std::string& name);

}  // namespace zelvaro
