/*
 * Makes the gift tables by repeating a short pattern up to a fixed number of tiers.
 */
#include "scenes/GiftTables.h"

#include <initializer_list>

namespace zelvaro {
namespace {

std::vector<std::string> Cycle(std::initializer_list<const char*> kinds, std::size_t count) {
  std::vector<std::string> out;
  // The index wraps with the modulo, so the pattern must not be empty; the ladder's 9 kinds run
  // exactly twice to fill 18 steps.
  for (std::size_t i = 0; out.size() < count; ++i) out.emplace_back(*(kinds.begin() + i % kinds.size()));
  return out;
}

}  // namespace

std::vector<std::string> LadderGifts() {
  return Cycle({"coin", "gem", "pack1", "coin", "pack2", "gem", "pack3", "coin", "pack4"}, 18);
}

std::vector<std::string> CrownTrackFreeGifts() { return Cycle({"coin", "gem", "pack1", "coin", "pack2"}, 60); }

std::vector<std::string> CrownTrackTicketGifts() {
  return Cycle({"gem", "pack2", "evolution_season", "coin", "pack3"}, 60);
}

}  // namespace zelvaro
