#pragma once

// Which synthesised sound (SoundSynth.h) a clip name plays. Scenes name their clips after what
// they mean in the game ("Kick", "Referee", the match bank's "sound3"...); a clip may also be
// named after the sound itself ("kick", "music").

#include <string_view>

namespace zelvaro::audio {

// The sound's name: the game's name for it mapped, any other name as it is (whether a sound of
// that name exists is the mixer's look-up). Views static text or clip itself.
std::string_view SoundForClip(std::string_view clip);

}  // namespace zelvaro::audio
