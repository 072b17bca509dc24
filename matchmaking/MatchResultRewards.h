#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/render/Color.h"
#include "progression/rules/MatchResult.h"

// What the result screen reads from the match state, and what it writes to the store on
// continue. Kept apart from the screen component so that the rules of a result can be run on
// any final state, with or without a network.
namespace zelvaro {

struct MatchFinalState {
  int goal_player1 = 0, goal_player2 = 0;
  std::string username_player1, username_player2;
  std::string team_player1, team_player2;
  std::string head_player1, head_player2;
  int league_player1 = 1, league_player2 = 1;
};

// The result panel's fields (named children of "finish"; a panel lacking one skips it).
struct ResultPanelView {
  bool active = false;
  std::string goal_player1, goal_player2;        // mine, theirs
  std::string username_player1, username_player2;
  int cup_previw = 1;                            // my league emblem, 1-based
  bool victory = false, loss = false, mosavi = false;
  std::optional<std::string> add_cups;           // none: left as the panel has it
  bool add_cupsAreCups = false;                  // league 4 counts cups, the others steps
  Color add_cupsColor{1, 1, 1, 1};
  std::string coin_win;
  bool parent_chest = false;
  int chest = 0;                                 // the kind granted, 1-4
  std::string ownHead, opponentHead;             // card keys of the heads on the panel
  bool ownHeadLaughs = false, ownHeadCries = false;
  std::string sound;                             // "Match_Won", "Match_Lost" or none
};

// True when the stored role ("choise_pl_online", default "player1") is player 1.
bool IAmPlayer1();

// Fills the panel from the final state; `grantPack` runs on a win with a free slot and returns
// the kind it stored.
ResultPanelView FillResultPanel(const MatchFinalState& final, int emblems,
                                const std::function<std::optional<int>()>& grantPack);

// The continue step's store changes: coins, win and loss counters, the ladder by the current
// league, the match history shift and its new entry; "in_game_online" deleted; saved.
void ApplyMatchResult(const MatchFinalState& final);

// Shifts the five-entry match history by one (rult_allteams).
void ShiftMatchHistory();

}  // namespace zelvaro
