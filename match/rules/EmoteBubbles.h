#pragma once

#include <string>
#include <string_view>

namespace zelvaro::rules {

// The bubble an emote shows on a phone: the emote's name followed by "_pl1" when the sender
// (side 1 or 2) is this phone's own player, by "_pl2" when it is the opponent. Every phone shows
// its own player's emotes on "_pl1" and the opponent's on "_pl2".
std::string EmoteBubbleName(std::string_view emote, int senderSide, bool localIsPlayer1);

}  // namespace zelvaro::rules
