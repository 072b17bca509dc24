/*
 * Builds a bot's details from a hash of the seed and the opponent's standing. No random source is
 * used, so equal inputs give equal bots; changing the order or length of a list changes which bot
 * a seed gives.
 */
#include "match/rules/BotDetails.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace zelvaro::rules {
namespace {

constexpr std::array<std::string_view, 12> kNames = {"آرش",     "کاوه",  "سینا",  "نیما",
                                                     "پارسا",   "بردیا", "Arman", "Kian",
                                                     "Dariush", "Babak", "Ramin", "Shahab"};

constexpr std::array<std::string_view, 8> kHeads = {"tolvar", "benkor", "kumbel", "drusil",
                                                    "fasko",  "pertil", "sutrel", "zimbrel"};

constexpr int kCupStep = 5;
constexpr int kCupSteps = 4;  // at most this many steps either way

// FNV-1a: spreads neighbouring match ids over the lists.
std::uint64_t Spread(std::string_view seed) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : seed) {
    // Without the cast, bytes above 127 would be sign-extended where char is signed and change the
    // hash.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

std::span<const std::string_view> BotNames() {
  return kNames;
}

std::span<const std::string_view> BotHeads() {
  return kHeads;
}

BotDetails ChooseBotDetails(std::string_view seed, LeagueAndCup opponent) {
  const std::uint64_t spread = Spread(seed);
  BotDetails bot;
  bot.username = std::string(kNames[spread % kNames.size()]);
  // Name, head and cups read the hash from different bit positions, so they don't simply follow
  // one another.
  bot.head = std::string(kHeads[(spread >> 16) % kHeads.size()]);
  const int league = std::clamp(opponent.league, 1, 4);
  int cup = 0;
  if (league == 4) {
    // The remainder is 0 to 8, so steps run from -4 to 4.
    const int steps = static_cast<int>((spread >> 32) % (2 * kCupSteps + 1)) - kCupSteps;
    // An opponent with 10 cups and -4 steps would give -10, which is held at 0.
    cup = std::max(0, opponent.cup + steps * kCupStep);
  }
  bot.standing = NormaliseLeagueAndCup(league, cup);
  return bot;
}

}  // namespace zelvaro::rules
