/*
 * Compares each call's scores with those of the previous call to choose at most one emote.
 */
#include "match/rules/BotEmotes.h"

namespace zelvaro::rules {

std::string_view BotEmotes::Next(bool matchBegun, int ownGoals, int opponentGoals) {
  std::string_view emote;
  if (ownSeen_ >= 0 && ownGoals > ownSeen_) emote = "emote_laugh";
  // Tested second, so anger replaces the laugh when both scores rose since the last call.
  if (opponentSeen_ >= 0 && opponentGoals > opponentSeen_) emote = "emote_angry";
  ownSeen_ = ownGoals;
  opponentSeen_ = opponentGoals;
  if (emote.empty() && matchBegun && !greeted_) emote = "emote_cool";
  // The greeting is used up even if a goal emote took its place.
  if (matchBegun) greeted_ = true;
  return emote;
}

}  // namespace zelvaro::rules
