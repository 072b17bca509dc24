#pragma once

#include <array>
#include <optional>
#include <string>

#include "progression/rules/CrownTrack.h"

namespace zelvaro {

enum class GiftViewState { Locked, Claimable, Claimed };

// One gift of the ladder or the crown track.
struct GiftView {
  rules::Gift gift;             // the icon: coin, gem, pack k, evolution
  GiftViewState state = GiftViewState::Locked;
  bool evolutionMarker = false;  // crown track: "evolution_season"
  bool evolvedHead = false;      // and in the evolution season, the evolved head and its label
  std::string label;
};

struct LadderScreenView {
  int league = 1;                       // the one header shown
  std::optional<float> bar;             // none: full
  std::array<std::array<bool, 7>, 3> markers{};  // golden_pele_leagues
  std::optional<float> scroll;          // none: left as it is
  std::string goldText, infoText;       // text_pele_gold, text_pele_info
  std::array<GiftView, 18> gifts{};
  bool coinPanel = false, gemPanel = false;  // rewie_coin, rewie_gem shown
};

}  // namespace zelvaro
