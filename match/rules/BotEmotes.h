#pragma once

#include <string_view>

namespace zelvaro::rules {

// What the built-in player says with emotes, fed the match as it goes: a greeting ("emote_cool")
// once the match has begun, a laugh ("emote_laugh") for each goal it scores and an angry face
// ("emote_angry") for each it concedes. The score seen first is where it starts counting from.
class BotEmotes {
 public:
  // The emote to send now, or empty. Called once a frame.
  std::string_view Next(bool matchBegun, int ownGoals, int opponentGoals);

 private:
  bool greeted_ = false;
  int ownSeen_ = -1;
  int opponentSeen_ = -1;
};

}  // namespace zelvaro::rules
