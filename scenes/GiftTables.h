#pragma once

// What each tier of the ladder and of the crown track gives, repeating along the season; the menu
// and the gallery show the same tables.

#include <string>
#include <vector>

namespace zelvaro {

std::vector<std::string> LadderGifts();             // the 18 steps' gifts
std::vector<std::string> CrownTrackFreeGifts();     // the 60 free tiers
std::vector<std::string> CrownTrackTicketGifts();   // the 60 golden-ticket tiers

}  // namespace zelvaro
