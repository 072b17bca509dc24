/*
 * Keeps the two volumes in the player preferences and copies them to the current App's audio
 * output. Apply reads them back from the store instead of taking arguments, so each setter must
 * store its value before calling it.
 */
#include "presentation/SoundSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/App.h"
#include "engine/AudioSource.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"

namespace zelvaro {
namespace {

// NaN needs its own test because std::clamp would pass it through; it becomes 0, while 1.5 becomes
// 1.
float Clamped(float volume) {
  return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace

void SoundSettings::OnEnable() {
  Apply();
}

void SoundSettings::Update() {
  Apply();
}

float SoundSettings::MusicVolume() {
  return Clamped(PlayerPrefs::Get(plain_settings::MusicValue()));
}

float SoundSettings::SoundVolume() {
  return Clamped(PlayerPrefs::Get(plain_settings::SoundValue()));
}

void SoundSettings::SetMusicVolume(float volume) {
  PlayerPrefs::Set(plain_settings::MusicValue(), Clamped(volume));
  PlayerPrefs::Save();  // a failed save is logged and retried at the next save
  Apply();
}

void SoundSettings::SetSoundVolume(float volume) {
  PlayerPrefs::Set(plain_settings::SoundValue(), Clamped(volume));
  PlayerPrefs::Save();
  Apply();
}

void SoundSettings::Apply() {
  AudioOutput& output = App::Current().Service<AudioOutput>();
  output.musicVolume = MusicVolume();
  output.effectsVolume = SoundVolume();
}

}  // namespace zelvaro
