#pragma once

#include <span>
#include <string>
#include <string_view>

#include "match/rules/PlayerDetails.h"

namespace zelvaro::rules {

// The player details the match server's bot submits for its side, as a phone submits its own.
struct BotDetails {
  std::string username;
  LeagueAndCup standing;
  std::string head;  // a card key of the built-in catalogue
};

// The names the bot plays under: Persian given names, in Persian and in Latin letters.
std::span<const std::string_view> BotNames();
// The heads it wears: common and rare cards of the built-in catalogue.
std::span<const std::string_view> BotHeads();

// The details of a bot facing an opponent of standing `opponent`, picked by `seed` (the match
// id: one match always gets the same bot): a name and a head of the lists, the opponent's league
// (held to 1..4) and, in league 4 where cups count, the opponent's cups moved by at most 20 in
// steps of 5 (a match's worth), never below 0; no cups below league 4.
BotDetails ChooseBotDetails(std::string_view seed, LeagueAndCup opponent);

}  // namespace zelvaro::rules
