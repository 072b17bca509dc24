#pragma once

#include <array>
#include <string_view>

namespace zelvaro {

// The emotes a player can send in a match: the name sent to the server (also the bubble's
// picture and the first part of its two bubbles' names), the clip the bubble plays and the
// clip's length, which is how long the bubble stays up.
struct EmoteKind {
  std::string_view name;
  std::string_view clip;
  float seconds;
};

inline constexpr std::array<EmoteKind, 4> kEmotes{{
    {"emote_laugh", "cheer", 1.6f},
    {"emote_cool", "win", 1.6f},
    {"emote_angry", "post", 1.4f},
    {"emote_cry", "loss", 1.6f},
}};

}  // namespace zelvaro
