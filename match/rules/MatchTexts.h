#pragma once

#include <string>
#include <utility>

namespace zelvaro::rules {

// "MM:SS" of max(seconds, 0): 100 shows "01:40", 0 and below "00:00".
std::string ClockText(int seconds);

// The pre-match countdown: like the clock from 1 second up, empty at 0 and below.
std::string PregameText(int seconds);

// The goal banner, side 1 first on every phone: "گللل  {goals1}  :  {goals2}".
std::string GoalBannerText(int goalsPlayer1, int goalsPlayer2);

// The two score texts (`goalPlayer1Text`, `goalPlayer2Text`) of one phone: the first always
// shows the local player's own goals.
std::pair<std::string, std::string> ScoreTexts(bool localIsPlayer1, int goalsPlayer1,
                                               int goalsPlayer2);

}  // namespace zelvaro::rules
