#pragma once

#include <string>
#include <string_view>

namespace zelvaro {

class GameObject;

// What the match code shows and plays on a phone, kept apart from the engine's interface
// elements and audio so that a missing element only skips its effect.

// Writes the text element on the object, if it has one.
void SetTextOf(GameObject* element, const std::string& text);

// Starts (play) or stops the audio source on the child of `bank` at a 1-based position.
void PlayBankSound(GameObject* bank, int soundIndex1Based, bool play);

// Plays a named sound ("Referee", "Goal", "Kick", "Jump", "Ball_Hit") of the scene's
// SoundManager; an unknown name logs "Sound not found: " and the name.
void PlayNamedSound(std::string_view name);

}  // namespace zelvaro
