#pragma once

#include "engine/Behaviour.h"

namespace zelvaro {

// The music and sound switches. The plain settings store's "music_value" and "sound_value" are
// the music and sound-effect volumes, 0 to 1 (0 is off; the boot writes 1 at the first start).
// While enabled, this component hands them to the App's audio output every frame, so a switch
// flipped anywhere is heard at once: sound 0 mutes every effect, music 0 holds the music, and a
// volume above 0 brings them back. Put one on an object that lives as long as sound plays (the
// persistent scene). The menu's toggles call the setters, which also apply at once.
// All of it runs on the current App.
class SoundSettings : public Behaviour {
 public:
  void OnEnable() override;
  void Update() override;

  // The stored volumes, clamped to 0..1.
  static float MusicVolume();
  static float SoundVolume();
  static bool MusicOn() { return MusicVolume() > 0; }
  static bool SoundOn() { return SoundVolume() > 0; }

  // Store the volume (clamped), save the store and apply it. On is 1, off is 0.
  static void SetMusicVolume(float volume);
  static void SetSoundVolume(float volume);
  static void SetMusicOn(bool on) { SetMusicVolume(on ? 1.0f : 0.0f); }
  static void SetSoundOn(bool on) { SetSoundVolume(on ? 1.0f : 0.0f); }

  // Copies the stored volumes to the audio output's music and effects buses.
  static void Apply();
};

}  // namespace zelvaro
