#pragma once

// A sound player on a scene object. A clip is a name and a length; what a clip sounds like is
// the audio output's business. The headless output (the default, one per App) only remembers
// what played, in order, for tests and logs; a mixer output (engine/audio/MixerOutput.h)
// subscribes through the onPlay and onStop hooks and reads the bus and listener volumes every
// frame. Playback time is unscaled: timeScale 0 does not hold a sound.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"

namespace zelvaro {

struct AudioClip {
  std::string name;
  float length = 0;  // seconds
};

// Which volume switch a source follows: the sound switch (effects) or the music switch.
enum class AudioBus { Effects, Music };

struct PlayedSound {
  std::string clip;
  std::string source;  // the playing object's name
  float volume = 1;    // 0 to 1, the source's volume times the one-shot scale
  bool loop = false;
  bool oneShot = false;
  float time = 0;              // unscaled seconds of the App when it started
  std::uint64_t sourceId = 0;  // the playing source, unique per App (AudioOutput::NewSourceId)
  AudioBus bus = AudioBus::Effects;
};

// Per App (App::Service<AudioOutput>()).
class AudioOutput {
 public:
  std::vector<PlayedSound> played;
  float listenerVolume = 1;  // 0 mutes everything
  float effectsVolume = 1;   // 0 to 1, the sound switch: scales every Effects sound
  float musicVolume = 1;     // 0 to 1, the music switch: 0 holds the music
  // Called for every sound started, after it is added to played.
  std::function<void(const PlayedSound&)> onPlay;
  // Called when a source that has played stops (Stop, or disabled): its clip and one-shots end.
  std::function<void(std::uint64_t sourceId)> onStop;

  void Record(PlayedSound sound);
  void RecordStop(std::uint64_t sourceId);
  std::uint64_t NewSourceId() { return ++last_source_id_; }
  // What a sound is heard at, 0 to 1: its volume times its bus's and the listener's.
  float Audible(const PlayedSound& sound) const;
  float BusVolume(AudioBus bus) const;

 private:
  std::uint64_t last_source_id_ = 0;
};

class AudioSource : public Behaviour {
 public:
  AudioClip clip;
  float volume = 1;  // 0 to 1
  bool loop = false;
  bool mute = false;         // plays (and counts as playing) but silent
  bool playOnAwake = false;  // start the clip when first enabled
  AudioBus bus = AudioBus::Effects;

  // Restarts the clip from its beginning. No clip name: nothing happens.
  void Play();
  void Stop();
  // Plays a clip over whatever this source plays; does not change clip or isPlaying.
  void PlayOneShot(const AudioClip& one_shot, float volume_scale = 1);
  // True from Play until the clip's length has passed (always, when looping) or Stop.
  bool isPlaying() const;
  // Seconds into the clip (wrapping when looping); 0 when stopped.
  float time() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool playing_ = false;
  bool played_on_awake_ = false;
  std::int64_t started_at_ = 0;  // unscaled microseconds
  std::uint64_t id_ = 0;         // taken from the output at the first sound
};

}  // namespace zelvaro
