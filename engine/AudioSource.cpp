/*
 * Turns play and stop calls on a scene object into records and hook calls on the App's one
 * AudioOutput. No sound is tracked to its end: a source keeps only its start time, and isPlaying()
 * and time() work out the rest from the unscaled clock.
 */
#include "engine/AudioSource.h"

#include "engine/App.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"

namespace zelvaro {
namespace {

AudioOutput& OutputOf(const Component& component) {
  return component.app().Service<AudioOutput>();
}

}  // namespace

void AudioOutput::Record(PlayedSound sound) {
  played.push_back(std::move(sound));
  // The argument has been moved from, so the hook gets the stored element. A later push_back may
  // reallocate played, so the hook must not keep the reference.
  if (onPlay) onPlay(played.back());
}

void AudioOutput::RecordStop(std::uint64_t sourceId) {
  if (onStop) onStop(sourceId);
}

float AudioOutput::BusVolume(AudioBus bus) const {
  return bus == AudioBus::Music ? musicVolume : effectsVolume;
}

float AudioOutput::Audible(const PlayedSound& sound) const {
  return sound.volume * BusVolume(sound.bus) * listenerVolume;
}

void AudioSource::Play() {
  if (clip.name.empty()) return;
  playing_ = true;
  started_at_ = app().clock().unscaledTime();
  AudioOutput& output = OutputOf(*this);
  // 0 means this source has made no sound yet; NewSourceId counts from 1.
  if (id_ == 0) id_ = output.NewSourceId();
  output.Record(
      {clip.name, name(), mute ? 0 : volume, loop, false, Clock::ToSeconds(started_at_), id_, bus});
}

void AudioSource::Stop() {
  playing_ = false;
  // Sent even if the clip has run out, since one-shots under the same id may still sound.
  if (id_ != 0) OutputOf(*this).RecordStop(id_);
}

void AudioSource::PlayOneShot(const AudioClip& one_shot, float volume_scale) {
  if (one_shot.name.empty()) return;
  AudioOutput& output = OutputOf(*this);
  if (id_ == 0) id_ = output.NewSourceId();
  output.Record({one_shot.name, name(), mute ? 0 : volume * volume_scale, false, true,
                 Clock::ToSeconds(app().clock().unscaledTime()), id_, bus});
}

bool AudioSource::isPlaying() const {
  if (!playing_) return false;
  if (loop) return true;
  // playing_ stays true after the clip ends. A 1.5 s clip started at 2 s stops counting as playing
  // at 3.5 s.
  return app().clock().unscaledTime() - started_at_ < Clock::ToMicros(clip.length);
}

float AudioSource::time() const {
  if (!isPlaying()) return 0;
  const std::int64_t elapsed = app().clock().unscaledTime() - started_at_;
  const std::int64_t length = Clock::ToMicros(clip.length);
  // A looping 2 s clip reads 1 s after 5 s. The length check avoids a modulo by zero.
  return Clock::ToSeconds(length > 0 ? elapsed % length : 0);
}

void AudioSource::OnEnable() {
  // Later enables do not start the clip again.
  if (playOnAwake && !played_on_awake_) {
    played_on_awake_ = true;
    Play();
  }
}

void AudioSource::OnDisable() {
  Stop();
}

}  // namespace zelvaro
