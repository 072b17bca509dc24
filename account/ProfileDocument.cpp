/*
 * Turns the saved-state store into the documents that are uploaded, and judges the server's answer
 * to them. BuildProfilePayload reads the season number once and passes it to ReadSeason, then adds
 * the pack slots and the cards; BuildChampPayload reads just the user name and the cups. Nothing
 * here writes to the store. The caller supplies the time text, which RoundTripUtc can produce.
 */
#include "account/ProfileDocument.h"

#include <charconv>
#include <cstdio>
#include <ctime>

#include "account/ProfileRestore.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"

namespace zelvaro {
namespace {

namespace keys = saved_state;
using Prefs = SecurePlayerPrefs;

// Tries the leagues from the highest down, so the best one reached wins: with keys for 2 and 3 the
// result is 3. League 1 has no key tested and is the answer when none is found.
int LeagueOf(std::int32_t s) {
  for (int league = 4; league >= 2; --league) {
    if (Prefs::Has(keys::League(league, s))) return league;
  }
  return 1;
}

// Lists the steps whose key exists, in ascending order and with gaps kept: keys for 1, 2 and 5
// give {1, 2, 5}, and no keys give an empty list.
std::vector<int> CollectSteps(int league, std::int32_t s) {
  std::vector<int> steps;
  for (int step = 1; step <= 6; ++step) {
    if (Prefs::Has(keys::LeagueStep(league, step, s))) steps.push_back(step);
  }
  return steps;
}

// Accepts the text only if the whole of it is one integer that fits 64 bits. "1700" gives 1700;
// "", "17x", " 17" and an overflowing number give 0.
std::int64_t ParseServerTime(const std::string& text) {
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

void ReadSeason(wire::ProfilePayload& p, std::int32_t s) {
  p.champ_value = Prefs::Get(keys::ChampValue(s));
  p.season_offer = Prefs::Has(keys::SeasonOffer(s));
  p.league = LeagueOf(s);
  p.wins_max = Prefs::Get(keys::WinsMax(s));
  p.number_crown = Prefs::Get(keys::NumberCrown(s));
  p.league1_steps = CollectSteps(1, s);
  p.league2_steps = CollectSteps(2, s);
  p.league3_steps = CollectSteps(3, s);
  // The flag travels beside the value so that a key never stored can be told from one stored as 0.
  p.has_lock_pele2 = SecurePlayerPrefs::Has(keys::GoldenStep(2, s));
  p.lock_pele2 = Prefs::Get(keys::GoldenStep(2, s));
  p.has_lock_pele3 = SecurePlayerPrefs::Has(keys::GoldenStep(3, s));
  p.lock_pele3 = Prefs::Get(keys::GoldenStep(3, s));
  for (std::size_t g = 0; g < p.gift_league_states.size(); ++g) {
    p.gift_league_states[g] = Prefs::Get(keys::GiftLeague(static_cast<int>(g) + 1, s));
  }
  // One loop fills two arrays, so gift_free_states must be at least as long as gift_tiket_states.
  // Their keys count from 1, the arrays from 0.
  for (std::size_t g = 0; g < p.gift_tiket_states.size(); ++g) {
    p.gift_tiket_states[g] = Prefs::Get(keys::IndexGiftTiket(static_cast<int>(g) + 1, s));
    p.gift_free_states[g] = Prefs::Get(keys::IndexGiftFree(static_cast<int>(g) + 1, s));
  }
}

// The keys of one slot are numbered in two ways: packs and chests from 1, times and timers from 0.
// Slot i = 0 reads Pack(1) and Chest(1) but LastServerTime(0) and LastTimerValue(0); mixing them
// up would pair a chest with another slot's timer.
void ReadSlots(wire::ProfilePayload& p) {
  for (std::size_t i = 0; i < wire::kPackSlotCount; ++i) {
    const int n = static_cast<int>(i) + 1;
    p.pack_type[i] = Prefs::Get(keys::Pack(n));
    p.chest_state[i] = Prefs::Get(keys::Chest(n));
    p.last_server_time[i] = ParseServerTime(Prefs::Get(keys::LastServerTime(n - 1).WithDefault("0")));
    p.last_timer_value[i] = Prefs::Get(keys::LastTimerValue(n - 1));
  }
}

// The three tests are independent, so a card can appear with a level or points without being
// unlocked. A card with no keys adds nothing, and entries keep the order of the given list.
void ReadCards(wire::ProfilePayload& p, const std::vector<std::string>& cards) {
  for (const std::string& card : cards) {
    if (Prefs::Has(keys::CardUnlocked(card))) p.unlocked_player_ids.push_back(card);
    if (SecurePlayerPrefs::Has(keys::CardLevel(card))) {
      p.player_levels.push_back({card, Prefs::Get(keys::CardLevel(card).WithDefault(1))});
    }
    if (SecurePlayerPrefs::Has(keys::CardPoints(card))) {
      p.player_hps.push_back({card, Prefs::Get(keys::CardPoints(card))});
    }
  }
}

}  // namespace

std::vector<std::string> UploadCardKeys(const std::vector<std::string>& catalogue) {
  if (!catalogue.empty()) return catalogue;
  // The two iterators must belong to one sequence, so RestoreCardKeys has to refer to the same
  // lasting storage on every call.
  return {RestoreCardKeys().begin(), RestoreCardKeys().end()};
}

wire::ProfilePayload BuildProfilePayload(const std::vector<std::string>& cardKeys,
                                         const std::string& clientTimeUtc) {
  const std::int32_t s = Prefs::Get(keys::SeasonNumber());
  wire::ProfilePayload p;
  p.username = Prefs::Get(keys::Username());
  p.level = Prefs::Get(keys::Level());
  p.hp = Prefs::Get(keys::Experience());
  p.gems = Prefs::Get(keys::Gems());
  p.coins = Prefs::Get(keys::Coins());
  p.wins = Prefs::Get(keys::Wins());
  p.goals = Prefs::Get(keys::GoalsScored());
  p.goals_un = Prefs::Get(keys::GoalsConceded());
  ReadSeason(p, s);
  ReadSlots(p);
  p.selected_player = Prefs::Get(keys::SelectedPlayer());
  // With no team stored, the upload carries this default rather than the key's own.
  p.selected_team = Prefs::Get(keys::SelectedTeam().WithDefault(std::string(keys::kSelectedTeamForUpload)));
  ReadCards(p, cardKeys);
  p.client_time_utc = clientTimeUtc;
  p.change_user = Prefs::Get(keys::ChangeUser());
  return p;
}

wire::ChampPayload BuildChampPayload(const std::string& clientTimeUtc) {
  const std::int32_t s = Prefs::Get(keys::SeasonNumber());
  wire::ChampPayload p;
  p.username = Prefs::Get(keys::Username());
  p.champ_value = Prefs::Get(keys::ChampValue(s));
  p.client_time_utc = clientTimeUtc;
  return p;
}

std::string RoundTripUtc(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  // Counts units of 100 ns, which is what seven fractional digits hold. A time 1.5 s after the
  // epoch gives 15,000,000 ticks, so 1 second with remainder 5,000,000, printed as
  // "00:00:01.5000000Z". Times before 1970 would leave a negative remainder, so the input must not
  // be earlier.
  const auto ticks = duration_cast<nanoseconds>(time.time_since_epoch()).count() / 100;
  const std::time_t seconds = static_cast<std::time_t>(ticks / 10'000'000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%07lldZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<long long>(ticks % 10'000'000));
  return text;
}

bool IsAcceptedUpload(std::string_view body) {
  // A plain text search, not a JSON parse: the match may be anywhere in the body, and a space
  // after the colon makes the answer count as refused.
  return body.find(R"("status":"success")") != std::string_view::npos;
}

}  // namespace zelvaro
