/*
 * Replaces the local profile in the saved-state store with the one from a login answer, and
 * settles a match left unfinished. WriteProfileToPrefs clears first, then writes account values,
 * leagues, gifts, slots and cards; the gift step reads back the league markers written just before
 * it, so those two cannot change places. Much of the state is told by whether a key is present, so
 * a marker left uncleared would still count. ApplyAbandonedMatchPenalty works from the same
 * markers and the stored season number.
 */
#include "account/ProfileRestore.h"

#include <algorithm>
#include <string>

#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"

namespace zelvaro {
namespace {

namespace keys = saved_state;
using Prefs = SecurePlayerPrefs;

constexpr int kLeagueSteps = 6;
constexpr int kLeagueGifts = 18;
constexpr int kTierGifts = 60;
constexpr int kSlots = 4;

// Lets short arrays in an answer be read without leaving their range: with two entries, index 1
// gives the second and index 2 the fallback.
template <typename T>
T At(const std::vector<T>& values, std::size_t index, T fallback) {
  return index < values.size() ? values[index] : fallback;
}

// The gift loops run over the full ranges, not just the count reached, so gifts of a local profile
// that was further ahead go as well.
void ClearSeasonKeys(std::int32_t s) {
  Prefs::Delete(keys::ChampValue(s));
  Prefs::Delete(keys::SeasonOffer(s));
  for (int league = 1; league <= 4; ++league) Prefs::Delete(keys::League(league, s));
  Prefs::Delete(keys::WinsMax(s));
  Prefs::Delete(keys::NumberCrown(s));
  for (int league = 1; league <= 3; ++league) {
    for (int step = 1; step <= kLeagueSteps; ++step) {
      Prefs::Delete(keys::LeagueStep(league, step, s));
    }
  }
  for (int g = 1; g <= kLeagueGifts; ++g) Prefs::Delete(keys::GiftLeague(g, s));
  for (int g = 1; g <= kTierGifts; ++g) {
    Prefs::Delete(keys::IndexGiftTiket(g, s));
    Prefs::Delete(keys::IndexGiftFree(g, s));
  }
}

void ClearSlotsAndCards() {
  for (int n = 1; n <= kSlots; ++n) {
    Prefs::Delete(keys::Pack(n));
    Prefs::Delete(keys::Chest(n));
    // Pack and chest keys count the slots from 1, the two timer keys from 0, so slot 4 uses timer
    // index 3.
    Prefs::Delete(keys::LastServerTime(n - 1));
    Prefs::Delete(keys::LastTimerValue(n - 1));
  }
  Prefs::Delete(keys::SelectedPlayer());
  Prefs::Delete(keys::SelectedTeam());
  for (std::string_view card : RestoreCardKeys()) {
    Prefs::Delete(keys::CardUnlocked(card));
    Prefs::Delete(keys::CardLevel(card));
    Prefs::Delete(keys::CardPoints(card));
    Prefs::Delete(keys::CardPointsNeeded(card));
    Prefs::Delete(keys::CardLevelPrice(card));
    Prefs::Delete(keys::CardEvolution(card));
  }
}

void WriteAccountValues(const wire::ProfileData& p, std::int32_t s) {
  Prefs::Set(keys::Username(), p.username);
  Prefs::Set(keys::Level(), p.level);
  Prefs::Set(keys::Experience(), p.hp);
  Prefs::Set(keys::Gems(), p.gems);
  Prefs::Set(keys::Coins(), p.coins);
  Prefs::Set(keys::Wins(), p.wins);
  Prefs::Set(keys::GoalsScored(), p.goals);
  Prefs::Set(keys::GoalsConceded(), p.goals_un);
  Prefs::Set(keys::ChangeUser(), p.change_user);
  Prefs::Set(keys::SeasonNumber(), s);
}

void WriteLeagues(const wire::SeasonalData& d, std::int32_t s) {
  Prefs::Set(keys::ChampValue(s), d.champ_value);
  if (d.season_offer != 0) Prefs::Mark(keys::SeasonOffer(s));
  // Marks the player's league and those below it, so league 3 marks 3, 2 and then 1. A value above
  // 4 counts as 4, and league 1 is marked even when the answer says 0.
  for (int league = std::min(d.league, 4); league >= 2; --league) {
    Prefs::Mark(keys::League(league, s));
  }
  Prefs::Mark(keys::League(1, s));
  Prefs::Set(keys::WinsMax(s), d.wins_max);
  Prefs::Set(keys::NumberCrown(s), d.number_crown);
  const std::vector<int>* steps[] = {&d.league1_steps, &d.league2_steps, &d.league3_steps};
  for (int league = 1; league <= 3; ++league) {
    for (int step : *steps[league - 1]) Prefs::Mark(keys::LeagueStep(league, step, s));
  }
  if (d.has_lock_pele2 != 0) Prefs::Set(keys::GoldenStep(2, s), d.lock_pele2);
  if (d.has_lock_pele3 != 0) Prefs::Set(keys::GoldenStep(3, s), d.lock_pele3);
}

// Six gifts for each league already passed plus the last step in the current one: league 3 at step
// 4 gives 12 + 4 = 16. The highest league is tested first because the lower markers are present
// too. The step lookup gives 1 when no step is marked, so a new league 1 player still gets a count
// of 1.
int LeagueGiftCount(std::int32_t s) {
  int count = 0;
  if (Prefs::Has(keys::League(4, s))) {
    count = kLeagueGifts;
  } else if (Prefs::Has(keys::League(3, s))) {
    count = GetLastLeagueStepIndexLocal(3, s) + 12;
  } else if (Prefs::Has(keys::League(2, s))) {
    count = GetLastLeagueStepIndexLocal(2, s) + 6;
  } else if (Prefs::Has(keys::League(1, s))) {
    count = GetLastLeagueStepIndexLocal(1, s);
  }
  return std::min(count, kLeagueGifts);
}

void WriteGifts(const wire::SeasonalData& d, std::int32_t s) {
  const int league_gifts = LeagueGiftCount(s);
  for (int g = 1; g <= league_gifts; ++g) {
    Prefs::Set(keys::GiftLeague(g, s), At(d.gift_league_states, g - 1, 0));
  }
  // One tier to begin with and one more for each ten crowns: 37 crowns give 37 / 10 + 1 = 4, and
  // from 590 crowns on the count stays at 60.
  const int tiers = std::clamp(d.number_crown / 10 + 1, 1, kTierGifts);
  for (int g = 1; g <= tiers; ++g) {
    Prefs::Set(keys::IndexGiftTiket(g, s), At(d.gift_tiket_states, g - 1, 0));
    Prefs::Set(keys::IndexGiftFree(g, s), At(d.gift_free_states, g - 1, 0));
  }
}

void WriteSlots(const wire::SeasonalData& d) {
  for (std::size_t i = 0; i < kSlots; ++i) {
    const int n = static_cast<int>(i) + 1;
    // An empty or missing value writes nothing, and as the slots were cleared before, the key then
    // stays absent.
    if (std::string pack = At(d.pack_type, i, std::string()); !pack.empty()) {
      Prefs::Set(keys::Pack(n), pack);
    }
    if (std::string chest = At(d.chest_state, i, std::string()); !chest.empty()) {
      Prefs::Set(keys::Chest(n), chest);
    }
    if (i < d.last_server_time.size()) {
      Prefs::Set(keys::LastServerTime(n - 1), std::to_string(d.last_server_time[i]));
    }
    if (i < d.last_timer_value.size()) Prefs::Set(keys::LastTimerValue(n - 1), d.last_timer_value[i]);
  }
}

void WriteCards(const wire::ProfileData& p) {
  Prefs::Set(keys::SelectedPlayer(), p.selected_player);
  // An answer without a team stores the fallback name, so the key does not end up holding empty
  // text.
  Prefs::Set(keys::SelectedTeam(),
             p.selected_team.empty() ? std::string(keys::kSelectedTeamForUpload) : p.selected_team);
  for (const std::string& card : p.unlocked_player_ids) {
    if (!card.empty()) Prefs::Mark(keys::CardUnlocked(card));
  }
  for (const wire::IntKV& level : p.player_levels) {
    if (!level.key.empty()) Prefs::Set(keys::CardLevel(level.key), level.value);
  }
  for (const wire::IntKV& points : p.player_hps) {
    if (!points.key.empty()) Prefs::Set(keys::CardPoints(points.key), points.value);
  }
}

// A league-2 or -3 player drops the last step reached, except from the golden step.
void DropLastStep(int league, std::int32_t s) {
  const int step = GetLastLeagueStepIndexLocal(league, s);
  if (Prefs::Get(keys::GoldenStep(league, s)) != step) {
    Prefs::Delete(keys::LeagueStep(league, step, s));
  }
}

}  // namespace

const std::vector<std::string_view>& RestoreCardKeys() {
  static const std::vector<std::string_view> cards = {
      "gorlin", "hevrik", "fasko",  "kumbel", "tolvar", "benkor", "velmor",
      "quesmo", "nordel", "daskin", "orbech", "pantuv", "xolbet", "yestro"};
  return cards;
}

// Searches from the top down, so gaps below the highest marker do not matter: markers 1, 2 and 5
// give 5.
int GetLastLeagueStepIndexLocal(int league, std::int32_t season) {
  for (int step = kLeagueSteps; step >= 1; --step) {
    if (Prefs::Has(keys::LeagueStep(league, step, season))) return step;
  }
  return 1;
}

void ClearLocalProfile(std::int32_t season) {
  for (const auto& key : {keys::Username(), keys::SelectedPlayer(), keys::SelectedTeam()}) {
    Prefs::Delete(key);
  }
  for (const auto& key : {keys::Level(), keys::Experience(), keys::Gems(), keys::Coins(),
                          keys::Wins(), keys::GoalsScored(), keys::GoalsConceded(),
                          keys::ChangeUser()}) {
    Prefs::Delete(key);
  }
  ClearSeasonKeys(season);
  ClearSlotsAndCards();
  Prefs::Save();
}

void WriteProfileToPrefs(const wire::LoginResponse& answer) {
  const std::int32_t s = answer.season_number;
  // Only keys of the answer's own season are cleared here; those of other seasons stay.
  ClearLocalProfile(s);
  WriteAccountValues(answer.profile, s);
  WriteLeagues(answer.seasonal, s);
  WriteGifts(answer.seasonal, s);
  WriteSlots(answer.seasonal);
  WriteCards(answer.profile);
  Prefs::Save();
}

// The highest league marked sets the cost. League 4 loses ten cups, or five with the season offer,
// so 100 cups become 90 or 95; leagues 3 and 2 can lose a step, but not with the offer; league 1
// loses nothing.
bool ApplyAbandonedMatchPenalty() {
  if (!Prefs::Has(keys::InGameOnline())) return false;
  const std::int32_t s = Prefs::Get(keys::SeasonNumber());
  const bool offer = Prefs::Has(keys::SeasonOffer(s));
  if (Prefs::Has(keys::League(4, s))) {
    Prefs::Set(keys::ChampValue(s), Prefs::Get(keys::ChampValue(s)) - (offer ? 5 : 10));
  } else if (Prefs::Has(keys::League(3, s))) {
    if (!offer) DropLastStep(3, s);
  } else if (Prefs::Has(keys::League(2, s))) {
    if (!offer) DropLastStep(2, s);
  }
  // Deleting the mark makes this a single charge: a second call finds no mark and returns false.
  Prefs::Delete(keys::InGameOnline());
  Prefs::Save();
  return true;
}

}  // namespace zelvaro
