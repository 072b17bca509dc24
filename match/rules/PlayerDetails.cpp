/*
 * Cleans up what players submit about themselves and works out the league a player has reached.
 * `ApplyPlayerMeta` and `ApplyHead` write to a `SideDetails` only after their checks pass, so a
 * refused submission leaves the side as it was.
 */
#include "match/rules/PlayerDetails.h"

#include "persistence/SavedStateKeys.h"

namespace zelvaro::rules {

LeagueAndCup NormaliseLeagueAndCup(int league, int cup) {
  if (league < 1) return {1, 0};
  // A league of 7 with 12 cups becomes (4, 12), while league 3 with 12 cups becomes (3, 0).
  if (league > 3) return {4, cup};
  return {league, 0};
}

LeagueAndCup DetermineLeagueAndCup(int season,
                                   const std::function<bool(const PresenceKey&)>& has,
                                   const std::function<int(const IntKey&)>& get) {
  // The highest marker is tested first, so a season holding several counts as its highest step.
  if (has(saved_state::League(4, season))) return {4, get(saved_state::ChampValue(season))};
  if (has(saved_state::League(3, season))) return {3, 0};
  if (has(saved_state::League(2, season))) return {2, 0};
  return {1, 0};
}

std::string Trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(kSpace);
  return std::string(text.substr(first, last - first + 1));
}

bool ApplyPlayerMeta(SideDetails& side, std::string_view username, int league, int cup,
                     std::string_view team) {
  std::string name = Trimmed(username);
  if (name.empty()) return false;
  // Compared after trimming: extra spaces around a re-sent name are no change, but a difference in
  // case is.
  if (!side.username.empty() && side.username != name) return false;
  LeagueAndCup normalised = NormaliseLeagueAndCup(league, cup);
  side.username = name;
  side.league = normalised.league;
  side.cup = normalised.cup;
  side.team = Trimmed(team);
  return true;
}

bool ApplyHead(SideDetails& side, std::string_view headKey) {
  std::string head = Trimmed(headKey);
  if (head.empty()) return false;
  side.head = head;
  return true;
}

}  // namespace zelvaro::rules
