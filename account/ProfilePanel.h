#pragma once

// The profile screen "profile": the name, level, league badge (with the cups in the top league),
// wins, goals scored and conceded, the card progress and the selected card; a loading indicator
// while another player's summary is on its way and a notice when it could not be had.
//
// Pressable names: "profile_close".

#include <vector>

namespace zelvaro {

class GameObject;
class ScreenKit;
class setting_profile;
struct ProfileCard;

// Builds the screen hidden, with its setting_profile and ProfileViewLoader on the screen object.
setting_profile& BuildProfilePanel(GameObject& parent, const ScreenKit& kit, std::vector<ProfileCard> catalogue);

}  // namespace zelvaro
