#pragma once

// The profile the progression gallery shows its panels over: season 6 with the golden ticket,
// league 2 at step 4, 37 crowns, three packs in their slots (one running, one waiting, one
// ready), cards with points (one ready to upgrade), three recent matches. Written into the
// saved-state store of the running App, which the gallery's actions then change as a player's.

namespace zelvaro {

inline constexpr int kSampleSeason = 6;

void WriteSampleProfile();

}  // namespace zelvaro
