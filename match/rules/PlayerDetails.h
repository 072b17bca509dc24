#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "persistence/PrefKey.h"

namespace zelvaro::rules {

struct LeagueAndCup {
  int league = 1;  // league step 1..4
  int cup = 0;     // cups; kept only at league step 4

  friend bool operator==(const LeagueAndCup&, const LeagueAndCup&) = default;
};

// Below 1 becomes (1, 0); above 3 becomes (4, cup); otherwise the league with no cups.
LeagueAndCup NormaliseLeagueAndCup(int league, int cup);

// The league step the local player reached in season `season`, from the season's saved-state
// league markers 4, 3 and 2 (tested in that order), with the season's cups at step 4.
LeagueAndCup DetermineLeagueAndCup(int season,
                                   const std::function<bool(const PresenceKey&)>& has,
                                   const std::function<int(const IntKey&)>& get);

// Surrounding white space removed.
std::string Trimmed(std::string_view text);

// What the server knows of one side's player.
struct SideDetails {
  std::string username;
  std::string team;
  int league = 1;
  int cup = 0;
  std::string head;
};

// Applies a details submission to a side. Returns false (and changes nothing) for an empty
// username, or when the side already has a different username: the first sender wins, and a
// side's name can only be re-sent unchanged, which still updates the other fields.
bool ApplyPlayerMeta(SideDetails& side, std::string_view username, int league, int cup,
                     std::string_view team);

// Applies a head submission; an empty (after trimming) key is ignored. Later keys overwrite.
bool ApplyHead(SideDetails& side, std::string_view headKey);

}  // namespace zelvaro::rules
