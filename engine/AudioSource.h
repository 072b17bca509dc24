#pragma once

// A sound player on a scene object. A clip is a name and a length; what a clip sounds like is
// the audio output's business. The headless output (the default, one per App) only remembers
// what played, in order, for tests and logs; a mixer output can subscribe to AudioOutput::played
// through its onPlay hook. Playback time is unscaled: timeScale 0 does not hold a sound.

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

struct PlayedSound {
  std::string clip;
  std::string source;  // the playing object's name
  float volume = 1;    // 0 to 1, the source's volume times the one-shot scale
  bool loop = false;
  bool oneShot = false;
  float time = 0;  // unscaled seconds of the App when it started
};

// Per App (App::Service<AudioOutput>()).
class AudioOutput {
 public:
  std::vector<PlayedSound> played;
  float listenerVolume = 1;  // 0 mutes everything
  // Called for every sound started, after it is added to played.
  std::function<void(const PlayedSound&)> onPlay;

  void Record(PlayedSound sound);
};

class AudioSource : public Behaviour {
 public:
  AudioClip clip;
  float volume = 1;  // 0 to 1
  bool loop = false;
  bool mute = false;         // plays (and counts as playing) but silent
  bool playOnAwake = false;  // start the clip when first enabled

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
};

}  // namespace zelvaro
