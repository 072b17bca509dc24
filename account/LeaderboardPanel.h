#pragma once

// The ranking screen "leaderboard": on the right the top ten players by cups, on the left the
// top five of the league ranking; each row opens that player's profile; the player's own rows
// framed in gold; loading indicators until five players are known, a notice when the back-end
// could not be reached.
//
// Pressable names: "rank_row_1" ... "rank_row_10", "league_row_1" ... "league_row_5",
// "leaderboard_close".

namespace zelvaro {

class GameObject;
class ScreenKit;
class TopPlayersManager;
class manager_rank;
class setting_profile;

struct LeaderboardPanelLinks {
  GameObject* leaderboard = nullptr;  // the cover; showing it opens the screen
  manager_rank* rank = nullptr;
  TopPlayersManager* source = nullptr;
};

// Builds the screen hidden; its TopPlayersManager (on the cover's parent, so it keeps fetching
// while the screen is closed) starts fetching when the scene starts. profile may be null.
LeaderboardPanelLinks BuildLeaderboardPanel(GameObject& parent, const ScreenKit& kit, setting_profile* profile);

}  // namespace zelvaro
