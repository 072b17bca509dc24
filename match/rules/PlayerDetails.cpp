#include "match/rules/PlayerDetails.h"

namespace zelvaro::rules {

LeagueAndCup NormaliseLeagueAndCup(int league, int cup) {
  if (league < 1) return {1, 0};
  if (league > 3) return {4, cup};
  return {league, 0};
}

LeagueAndCup DetermineLeagueAndCup(int season,
                                   const std::function<bool(const std::string&)>& hasKey,
                                   const std::function<int(const std::string&)>& getInt) {
  std::string suffix = std::to_string(season);
  if (hasKey("lige_4" + suffix)) return {4, getInt("champ_value" + suffix)};
  if (hasKey("lige_3" + suffix)) return {3, 0};
  if (hasKey("lige_2" + suffix)) return {2, 0};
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
