/*
 * Maps clip names to sound names through a fixed table that is searched from the top, with
 * unlisted names passed through.
 */
#include "engine/audio/ClipNames.h"

#include <array>
#include <utility>

namespace zelvaro::audio {
namespace {

// The match bank "sounds_manager" is addressed by position: 3 kick, 6 goal, 12 win, 13 loss.
constexpr std::array<std::pair<std::string_view, std::string_view>, 21> kClips = {{
    {"Kick", "kick"},
    {"sound3", "kick"},
    {"Ball_Hit", "header"},
    {"Post", "post"},
    {"Referee", "whistle"},
    {"Referee_end", "final_whistle"},
    {"Goal", "goal_horn"},
    {"sound6", "cheer"},
    {"Jump", "landing"},
    {"Land", "landing"},
    {"Click", "click"},
    {"woodcreak", "chest_creak"},
    {"cardflip1", "card_flip"},
    {"AudioSource_coin", "coins"},
    {"AudioSource_gem", "gems"},
    {"Match_Won", "win"},
    {"Tournament_Won", "win"},
    {"sound12", "win"},
    {"Match_Lost", "loss"},
    {"sound13", "loss"},
    {"Music", "music"},
}};

}  // namespace

// The match is exact and case-sensitive: "sound3" gives "kick", while "music" is not listed and
// comes back unchanged. In that case the result views the caller's characters, so it must not
// outlive them.
std::string_view SoundForClip(std::string_view clip) {
  for (const auto& [name, sound] : kClips) {
    if (name == clip) return sound;
  }
  return clip;
}

}  // namespace zelvaro::audio
