/*
 * Turns the final state of a match into what this player sees and what this player gains.
 * FillResultPanel only builds the view, apart from the pack it may request through grantPack;
 * ApplyMatchResult writes coins, ladder, counters and history to the saved state. Both first work
 * out which side is the local player and derive the outcome from that side's score. The panel's
 * cup text comes from the stored standing, so the panel has to be filled before ApplyMatchResult
 * changes it.
 */
#include "matchmaking/MatchResultRewards.h"

#include <algorithm>

#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "progression/StoreReads.h"
#include "progression/WidgetFields.h"
#include "progression/rules/CardRules.h"
#include "progression/rules/Ladder.h"

namespace zelvaro {

using rules::MatchOutcome;

// Any stored value other than "player1" makes this device player 2.
bool IAmPlayer1() { return PlayerPrefs::Get(plain_settings::ChoisePlOnline()) == "player1"; }

ResultPanelView FillResultPanel(const MatchFinalState& final, int emblems,
                                const std::function<std::optional<int>()>& grantPack) {
  const bool one = IAmPlayer1();
  const rules::SeenScore seen = rules::SeenFrom(one, final.goal_player1, final.goal_player2);
  // The second argument follows the player number of the match, not the side of the panel, so it
  // stays with its player when the names are swapped below.
  const std::string name1 = rules::PanelName(final.username_player1, "Player 1");
  const std::string name2 = rules::PanelName(final.username_player2, "Player 2");
  ResultPanelView panel;
  panel.active = true;
  panel.goal_player1 = std::to_string(seen.mine);
  panel.goal_player2 = std::to_string(seen.theirs);
  // On the panel "player1" means the local player. On player 2's device this field therefore gets
  // name2, and the one below gets name1.
  panel.username_player1 = one ? name1 : name2;
  panel.username_player2 = one ? name2 : name1;
  panel.cup_previw = rules::EmblemLeague(one ? final.league_player1 : final.league_player2, emblems);
  panel.ownHead = one ? final.head_player1 : final.head_player2;
  panel.opponentHead = one ? final.head_player2 : final.head_player1;
  const MatchOutcome outcome = rules::OutcomeOf(seen);
  panel.coin_win = rules::ResultCoinText(outcome);
  const rules::LadderStanding standing = progress::ReadStanding(progress::Season());
  panel.add_cupsAreCups = standing.league == 4;
  switch (outcome) {
    case MatchOutcome::Draw:
      panel.mosavi = true;
      panel.add_cups = "0";
      panel.add_cupsColor = kOrange;
      break;
    case MatchOutcome::Loss:
      panel.loss = true;
      panel.add_cups = rules::LossCupText(standing);
      panel.add_cupsColor = kRed;
      panel.ownHeadCries = true;
      panel.sound = "Match_Lost";
      break;
    case MatchOutcome::Win:
      panel.victory = true;
      panel.add_cups = rules::WinCupText(standing);
      panel.add_cupsColor = kGreen;
      // grantPack is called only for a win with a free slot, so no pack is requested that has
      // nowhere to go. A missing callback leaves `chest` at its default, an empty result becomes
      // 1, and a returned 7 is clamped to 4.
      if (progress::FirstFreeSlot()) {
        panel.parent_chest = true;
        if (grantPack) panel.chest = std::clamp(grantPack().value_or(1), 1, 4);
      }
      panel.ownHeadLaughs = true;
      panel.sound = "Match_Won";
      break;
  }
  return panel;
}

namespace {

// Every outcome other than Win is treated as a loss, so a draw must not be passed in;
// ApplyMatchResult calls this just for wins and losses. The league passed to WriteLadderChange is
// the one read before the change.
void ApplyLadder(MatchOutcome outcome) {
  const std::int32_t season = progress::Season();
  const rules::LadderStanding standing = progress::ReadStanding(season);
  const rules::LadderChange change =
      outcome == MatchOutcome::Win ? rules::ApplyWin(standing) : rules::ApplyLoss(standing);
  progress::WriteLadderChange(change, standing.league, season);
  SecurePlayerPrefs::Save();
}

void AddTo(const IntKey& key, int delta) {
  // The addition saturates, so a counter at its limit stays there instead of overflowing. Nothing
  // is saved here; the later Save in ShiftMatchHistory covers it.
  SecurePlayerPrefs::Set(key, rules::SaturatingAdd(SecurePlayerPrefs::Get(key), delta));
}

template <typename Key, typename Empty>
void ShiftField(Key (*at)(int), Empty empty) {
  // Runs from the oldest slot downwards, so slot n - 1 is read before the next pass can write to
  // it. Counting upwards would carry slot 1's value through the whole history.
  for (int n = saved_state::kHistoryLength; n >= 2; --n) {
    const auto from = at(n - 1).WithDefault(empty);
    if (!SecurePlayerPrefs::Has(from)) continue;
    const auto value = SecurePlayerPrefs::Get(from);
    if (value != empty) SecurePlayerPrefs::Set(at(n), value);
  }
  SecurePlayerPrefs::Set(at(1), empty);
}

}  // namespace

// Leaves slot 1 holding empty strings and zero goals, ready for the match that ApplyMatchResult
// writes there next.
void ShiftMatchHistory() {
  ShiftField(&saved_state::UsernameOpponent, std::string());
  ShiftField(&saved_state::SelectedTeamOpponent, std::string());
  ShiftField(&saved_state::SelectedTeamMe, std::string());
  ShiftField(&saved_state::SelectedHeadMe, std::string());
  ShiftField(&saved_state::SelectedHeadOpponent, std::string());
  ShiftField(&saved_state::GoalMe, std::int32_t{0});
  ShiftField(&saved_state::GoalOpponent, std::int32_t{0});
  SecurePlayerPrefs::Save();
}

// Must run once per match: a second call would add the coins and the win or loss again and push
// the same match into the history twice. A draw goes through the coin step and the history but
// touches neither the ladder nor the counters.
void ApplyMatchResult(const MatchFinalState& final) {
  const bool one = IAmPlayer1();
  const rules::SeenScore seen = rules::SeenFrom(one, final.goal_player1, final.goal_player2);
  const MatchOutcome outcome = rules::OutcomeOf(seen);
  progress::AddCoins(rules::ResultCoins(outcome));
  if (outcome == MatchOutcome::Win) {
    ApplyLadder(outcome);
    AddTo(saved_state::Wins(), 1);
  } else if (outcome == MatchOutcome::Loss) {
    ApplyLadder(outcome);
    AddTo(saved_state::Losses(), 1);
  }
  ShiftMatchHistory();
  // Slot 1 may be filled only after the shift, which would otherwise clear it. For player 1 the
  // opponent's fields come from player 2, and the other way round.
  SecurePlayerPrefs::Set(saved_state::UsernameOpponent(1), one ? final.username_player2 : final.username_player1);
  SecurePlayerPrefs::Set(saved_state::SelectedTeamOpponent(1), one ? final.team_player2 : final.team_player1);
  SecurePlayerPrefs::Set(saved_state::SelectedTeamMe(1), one ? final.team_player1 : final.team_player2);
  SecurePlayerPrefs::Set(saved_state::SelectedHeadMe(1), one ? final.head_player1 : final.head_player2);
  SecurePlayerPrefs::Set(saved_state::SelectedHeadOpponent(1), one ? final.head_player2 : final.head_player1);
  SecurePlayerPrefs::Set(saved_state::GoalMe(1), seen.mine);
  SecurePlayerPrefs::Set(saved_state::GoalOpponent(1), seen.theirs);
  // Removed last, once the rewards and the history entry are set, and made permanent by the same
  // Save as slot 1.
  SecurePlayerPrefs::Delete(saved_state::InGameOnline());
  SecurePlayerPrefs::Save();
}

}  // namespace zelvaro
