/*
 * Builds the league ladder of the current season and a list of played matches from stored keys.
 * The first enable marks leagues earned by steps, creates gift keys up to the player's progress
 * and fills the view; an existing gift key means unlocked, and a value of 1 means claimed. A claim
 * shows the reward panel or opens the pack, writes the 1 and rebuilds the gifts. The match list
 * walks numbered opponent keys and turns each stored score into a result row.
 */
#include "progression/manager_liges.h"

#include <algorithm>

#include "common/base/Log.h"
#include "engine/GameObject.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "progression/StoreReads.h"
#include "progression/coin_rewie.h"
#include "progression/manager_packs.h"
#include "progression/rules/Ladder.h"

namespace zelvaro {

using saved_state::GiftLeague;
using saved_state::League;
using saved_state::LeagueStep;

void manager_liges::OnEnable() {
  if (!firstEnable_) return;
  firstEnable_ = false;
  // The season is read once and used in the ladder's keys from here on, so it must be set before
  // the steps below. Promotion comes before the gift keys, which depend on the current league, and
  // the gift keys come before setting_liges4, which reads them.
  season_number = progress::Season();
  setting_avalie();
  setting_avalie2();
  setting_liges2();
  setting_liges3();
  setting_liges4();
  setting_liges();
}

int manager_liges::GetLastValidIndex(int leagueNumber) const {
  return progress::LastValidIndex(leagueNumber, season_number);
}

void manager_liges::setting_avalie() {
  const std::int32_t s = season_number;
  SecurePlayerPrefs::Mark(League(1, s));
  SecurePlayerPrefs::Mark(LeagueStep(1, 1, s));
  // A last step of 6 or more in a league opens the next one together with its first step. League 4
  // gets no step key, which is why the view code uses step 1 for it.
  if (GetLastValidIndex(1) > 5) {
    SecurePlayerPrefs::Mark(League(2, s));
    SecurePlayerPrefs::Mark(LeagueStep(2, 1, s));
  }
  if (GetLastValidIndex(2) > 5) {
    SecurePlayerPrefs::Mark(League(3, s));
    SecurePlayerPrefs::Mark(LeagueStep(3, 1, s));
  }
  if (GetLastValidIndex(3) > 5) SecurePlayerPrefs::Mark(League(4, s));
  SecurePlayerPrefs::Save();
}

void manager_liges::setting_avalie2() {
  const int league = progress::CurrentLeague(season_number);
  // League 4 unlocks the whole gift list; lower leagues unlock as many gifts as their last step
  // allows.
  const int upTo = league == 4 ? static_cast<int>(list_gifts.size())
                               : rules::UnlockedLeagueGifts(league, GetLastValidIndex(league));
  for (int n = 1; n <= upTo; ++n) {
    // An existing key is left alone, since writing 0 over a 1 would make a claimed gift claimable
    // again.
    if (!SecurePlayerPrefs::Has(GiftLeague(n, season_number))) {
      SecurePlayerPrefs::Set(GiftLeague(n, season_number), 0);
    }
  }
  SecurePlayerPrefs::Save();
}

void manager_liges::setting_liges2() { view.league = progress::CurrentLeague(season_number); }

void manager_liges::setting_liges3() {
  const int league = progress::CurrentLeague(season_number);
  const int step = league < 4 ? GetLastValidIndex(league) : 1;
  view.bar = rules::LadderBarValue(league, step);
  // The code below only switches markers on, so the old ones have to be cleared first.
  for (auto& row : view.markers) row.fill(false);
  auto fillRows = [&](int rows) {
    for (int r = 0; r < rows; ++r) view.markers[r].fill(true);
  };
  auto golden = [&](int of, int row) {
    const auto key = saved_state::GoldenStep(of, season_number);
    if (!SecurePlayerPrefs::Has(key)) return;
    // The stored golden step counts from 1 and the markers from 0, so a stored 3 lights position
    // 2. A value outside 1 to 7 lights nothing and cannot index past the row.
    const int position = SecurePlayerPrefs::Get(key) - 1;
    if (position >= 0 && position < 7) view.markers[row][position] = true;
  };
  // Rows of finished leagues are filled completely, and the row of the current league gets at most
  // one marker. League 3, for example, fills rows 0 and 1 and places its golden step in row 2.
  // League 1 marks the last step reached instead of a golden step.
  if (league == 4) {
    fillRows(3);
  } else if (league == 3) {
    fillRows(2);
    golden(3, 2);
  } else if (league == 2) {
    fillRows(1);
    golden(2, 1);
  } else if (step >= 1 && step <= 7) {
    view.markers[0][step - 1] = true;
  }
}

void manager_liges::setting_liges() {
  const int league = progress::CurrentLeague(season_number);
  const int step = league < 4 ? GetLastValidIndex(league) : 1;
  view.scroll = rules::LadderScroll(league, step);
  view.goldText = rules::GoldenStepText(league, SecurePlayerPrefs::Get(saved_state::WinsMax(season_number)));
  view.infoText = rules::LadderInfoText(league);
}

bool manager_liges::HasGiftLeagueKey(int number) const {
  return SecurePlayerPrefs::Has(GiftLeague(number, season_number));
}

bool manager_liges::CheckGiftLeague(int number) const {
  return SecurePlayerPrefs::Get(GiftLeague(number, season_number)) == 1;
}

void manager_liges::setting_liges4() {
  for (int n = 1; n <= rules::kLeagueGifts; ++n) {
    GiftView& gift = view.gifts[n - 1];
    // The loop covers the fixed number of view slots, so a shorter list gives the remaining slots
    // an empty kind; their lock state still comes from the keys.
    const std::string kind = n <= static_cast<int>(list_gifts.size()) ? list_gifts[n - 1] : "";
    gift = {};
    gift.gift = rules::ParseGift(kind, false);
    if (!HasGiftLeagueKey(n)) {
      gift.state = GiftViewState::Locked;
    } else {
      gift.state = CheckGiftLeague(n) ? GiftViewState::Claimed : GiftViewState::Claimable;
    }
  }
}

void manager_liges::set_button_climb(const std::string& gift_num, int num) {
  const rules::Gift gift = rules::ParseGift(gift_num, false);
  // A second press on the same gift finds the 1 in the store and pays nothing.
  const bool claimable = HasGiftLeagueKey(num) && !CheckGiftLeague(num);
  if (claimable && gift.kind != rules::GiftKind::Unknown) {
    if (gift.kind == rules::GiftKind::Coin && rewie_coin != nullptr) {
      rewie_coin->gameObject().SetActive(true);
    } else if (gift.kind == rules::GiftKind::Gem && rewie_gem != nullptr) {
      rewie_gem->gameObject().SetActive(true);
    } else if (gift.kind == rules::GiftKind::Pack && managerPacks != nullptr) {
      managerPacks->OpenGiftPack(gift.packStars);
    }
    view.coinPanel = gift.kind == rules::GiftKind::Coin;
    view.gemPanel = gift.kind == rules::GiftKind::Gem;
    // Marked before setting_liges4 rebuilds the gifts, so the new view shows it as claimed. An
    // unknown kind never gets here and stays unclaimed.
    SecurePlayerPrefs::Set(GiftLeague(num, season_number), 1);
  }
  setting_liges4();
  SecurePlayerPrefs::Save();
  if (FullProfileSenderV2 != nullptr) FullProfileSenderV2->Force();
}

void manager_maches::OnEnable() {
  if (!firstEnable_) return;
  firstEnable_ = false;
  setup_maches();
}

// Counting ends at the first missing number: with matches 1, 2 and 4 stored the result is 2. If
// none of the 1000 numbers is missing, the result is 0 and the list stays empty.
int manager_maches::GetLastValidKeyNumber() const {
  int count = 0;
  for (int i = 1; i <= 1000; ++i) {
    if (!SecurePlayerPrefs::Has(saved_state::UsernameOpponent(i))) return count;
    count = i;
  }
  LogWarning("[manager_maches] more than 1000 stored matches; showing none.");
  return 0;
}

void manager_maches::setup_maches() {
  shown.clear();
  // The smallest of the three limits wins: 8 stored matches with both settings at 5 give rows for
  // matches 1 to 5, and 2 stored matches give 2 rows.
  const int count = std::min({maxItemsToShow, rows, GetLastValidKeyNumber()});
  const std::string me = SecurePlayerPrefs::Get(
      saved_state::Username().WithDefault(std::string(saved_state::kUsernameInMatchList)));
  for (int i = 1; i <= count; ++i) {
    const int mine = SecurePlayerPrefs::Get(saved_state::GoalMe(i));
    const int theirs = SecurePlayerPrefs::Get(saved_state::GoalOpponent(i));
    MatchRowView row;
    if (mine > theirs) {
      row.result = "پیروزی";
      row.resultColor = kGreen;
    } else if (mine == theirs) {
      row.result = "مساوی";
      row.resultColor = kOrange;
    } else {
      row.result = "شکست";
      row.resultColor = kRed;
    }
    row.score = std::to_string(mine) + " - " + std::to_string(theirs);
    row.myName = me;
    row.opponentName = SecurePlayerPrefs::Get(saved_state::UsernameOpponent(i));
    row.myHead = SecurePlayerPrefs::Get(saved_state::SelectedHeadMe(i));
    row.opponentHead = SecurePlayerPrefs::Get(saved_state::SelectedHeadOpponent(i));
    shown.push_back(std::move(row));
  }
}

}  // namespace zelvaro
