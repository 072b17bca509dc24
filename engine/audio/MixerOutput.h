#pragma once

// Plays an App's sounds through SDL_mixer. It subscribes to the App's AudioOutput (which keeps
// recording what played, as headless): a sound started there plays the synthesised sound its clip
// names (ClipNames.h, SoundSynth.h) on a mixer channel at the volume AudioOutput::Audible gives;
// a source's Stop halts its channels; a looping source repeats until stopped. Music-bus sounds
// play on one reserved channel (a new one replaces the old). Once a frame (a frame pump) the bus
// and listener volumes are applied to every playing channel: a music volume of 0 pauses the music
// and a later one resumes it. The volume a source had at Play stays its volume.
//
// The audio device is process-wide: one MixerOutput holds it at a time. Everything SDL stays in
// the .cpp. Main-thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/base/Result.h"

struct Mix_Chunk;

namespace zelvaro {

class App;
class AudioOutput;
struct PlayedSound;

class MixerOutput {
 public:
  // Opens the device and loads every synthesised sound; isOpen tells whether it worked.
  explicit MixerOutput(App& app);
  ~MixerOutput();
  MixerOutput(const MixerOutput&) = delete;
  MixerOutput& operator=(const MixerOutput&) = delete;

  bool isOpen() const { return open_; }
  // Why the device did not open ("" when open).
  const std::string& failure() const { return failure_; }

  // A channel started by the source still plays (paused music counts).
  bool IsPlaying(std::uint64_t sourceId) const;
  // The mixer volume (0 to 128) of the source's newest playing channel; -1 when none plays.
  int ChannelVolume(std::uint64_t sourceId) const;
  bool musicPaused() const;
  // Sound names with a loaded chunk.
  std::vector<std::string> soundNames() const;

  // Applies the bus and listener volumes to the playing channels (the frame pump calls it).
  void ApplyVolumes();

 private:
  struct Channel {
    std::uint64_t sourceId = 0;  // 0: free
    float volume = 0;            // the sound's own volume, before bus and listener
    bool music = false;
    bool oneShot = false;
    std::uint64_t started = 0;  // order of starting, newest highest
  };
  struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const;
  };

  bool Open();
  void Play(const PlayedSound& sound);
  void Stop(std::uint64_t sourceId);
  int FreeEffectsChannel();
  int MixerVolume(const Channel& channel) const;

  App& app_;
  AudioOutput& output_;
  bool open_ = false;
  std::string failure_;
  int pump_ = 0;
  std::uint64_t starts_ = 0;
  std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>, std::less<>> chunks_;
  std::vector<Channel> channels_;
  std::set<std::string, std::less<>> unknown_clips_;  // logged once each
};

// Installs a MixerOutput for the App (once; a second call returns the first). When no audio
// device opens it logs one line and returns the error: the App stays silent and AudioOutput goes
// on recording as headless.
Result<MixerOutput*> InstallMixerOutput(App& app);

}  // namespace zelvaro
