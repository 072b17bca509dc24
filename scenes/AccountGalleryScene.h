#pragma once

// "account_gallery": the account and social panels over a sample Persian profile, for looking at
// them (screenshots) and pressing them by name in tests. The plain name shows the sign-up panel;
// each page below opens one more panel as a player would:
//   account_gallery_registered, _rename, _rename_paid, _profile, _other_profile, _leaderboard,
//   _friends, _friends_guest, _friends_offline.

#include <string>
#include <vector>

#include "account/setting_profile.h"

namespace zelvaro {

class Scene;

inline constexpr const char* kAccountGallerySceneName = "account_gallery";

std::vector<std::string> AccountGalleryScenes();
void BuildAccountGalleryScene(Scene& scene, const std::string& page);

// The card catalogue as the profile screen shows it (the fallback catalogue's cards).
std::vector<ProfileCard> ProfileCatalogue();

}  // namespace zelvaro
