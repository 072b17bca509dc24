/*
 * Names an emote's bubble by whether the sender plays this phone's side.
 */
#include "match/rules/EmoteBubbles.h"

namespace zelvaro::rules {

std::string EmoteBubbleName(std::string_view emote, int senderSide, bool localIsPlayer1) {
  // For side 2 on its own phone both sides are false, so they match.
  const bool own = (senderSide == 1) == localIsPlayer1;
  return std::string(emote) + (own ? "_pl1" : "_pl2");
}

}  // namespace zelvaro::rules
