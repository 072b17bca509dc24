/*
 * Connects an App's AudioOutput to SDL_mixer. Construction opens the device, makes chunks from the
 * synthesised sounds and, only if the device opened, hooks Play and Stop to the output's callbacks
 * and ApplyVolumes to the frame pump. Play picks a channel and records the source in channels_,
 * whose index is the mixer's channel number; Stop, the volume pass and the per-source queries find
 * a source through those records. A sound that ends by itself leaves its record behind, so those
 * queries also ask Mix_Playing. InstallMixerOutput creates the instance as a service of the App.
 */
#include "engine/audio/MixerOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/AudioSource.h"
#include "engine/audio/ClipNames.h"
#include "engine/audio/SoundSynth.h"
#include "engine/audio/WavFile.h"

namespace zelvaro {
namespace {

constexpr int kMusicChannel = 0;  // reserved: effects never take it
constexpr int kChannelCount = 17;
constexpr int kEffectsGroup = 1;  // every channel but the music one

bool device_held = false;  // the device is the process's, not an App's

}  // namespace

void MixerOutput::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
  Mix_FreeChunk(chunk);
}

MixerOutput::MixerOutput(App& app) : app_(app), output_(app.Service<AudioOutput>()) {
  open_ = Open();
  // With no device nothing is hooked up, and the destructor returns early on the same flag, so
  // Open must clean up after its own failures.
  if (!open_) return;
  output_.onPlay = [this](const PlayedSound& sound) { Play(sound); };
  output_.onStop = [this](std::uint64_t sourceId) { Stop(sourceId); };
  pump_ = app_.AddFramePump([this] { ApplyVolumes(); });
}

MixerOutput::~MixerOutput() {
  if (!open_) return;
  app_.RemoveFramePump(pump_);
  output_.onPlay = nullptr;
  output_.onStop = nullptr;
  // Halting comes before the chunks are freed, so no channel is still playing them. The explicit
  // clear is needed because the member itself would be destroyed only after Mix_CloseAudio.
  Mix_HaltChannel(-1);
  chunks_.clear();  // before the device closes
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_held = false;
}

bool MixerOutput::Open() {
  if (device_held) {
    failure_ = "another App holds the audio device";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    failure_ = std::string("SDL audio: ") + SDL_GetError();
    return false;
  }
  if (Mix_OpenAudio(audio::kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
    failure_ = std::string("SDL_mixer: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  device_held = true;
  Mix_AllocateChannels(kChannelCount);
  Mix_ReserveChannels(1);
  // The group covers channels 1 to 16. FreeEffectsChannel searches only this group, which is what
  // keeps effects off channel 0.
  Mix_GroupChannels(kMusicChannel + 1, kChannelCount - 1, kEffectsGroup);
  channels_.assign(kChannelCount, Channel{});

  const auto began = std::chrono::steady_clock::now();
  for (const audio::synth::NamedSound& sound : audio::synth::SynthesiseAll()) {
    // Loading a WAV image lets SDL convert to the format the device actually opened with.
    const std::vector<std::uint8_t> wav = audio::EncodeWav(sound.pcm);
    // The trailing 1 makes SDL_mixer close the memory stream. The chunk holds its own converted
    // samples, so wav may go at the end of the loop pass.
    Mix_Chunk* chunk =
        Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (!chunk) {
      LogWarning("[Audio] could not load the sound \"" + sound.name + "\": " + Mix_GetError());
      continue;
    }
    chunks_.emplace(sound.name, chunk);
  }
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - began);
  LogInfo("[Audio] playing through SDL_mixer: " + std::to_string(chunks_.size()) +
          " sounds made in " + std::to_string(elapsed.count()) + " ms");
  return true;
}

int MixerOutput::MixerVolume(const Channel& channel) const {
  const float bus = channel.music ? output_.musicVolume : output_.effectsVolume;
  // A sound at 0.5 on a bus at 0.5 with the listener at 1 gives 0.25, so 32 of 128. Products above
  // 1 are clamped to full volume.
  const float heard = std::clamp(channel.volume * bus * output_.listenerVolume, 0.0f, 1.0f);
  return static_cast<int>(std::lround(heard * MIX_MAX_VOLUME));
}

int MixerOutput::FreeEffectsChannel() {
  const int free = Mix_GroupAvailable(kEffectsGroup);
  if (free >= 0) return free;
  // All busy: the oldest sound gives way.
  const int oldest = Mix_GroupOldest(kEffectsGroup);
  if (oldest >= 0) Mix_HaltChannel(oldest);
  return oldest;
}

void MixerOutput::Play(const PlayedSound& sound) {
  const auto found = chunks_.find(audio::SoundForClip(sound.clip));
  if (found == chunks_.end()) {
    if (unknown_clips_.insert(sound.clip).second) {
      LogWarning("[Audio] no sound for the clip \"" + sound.clip + "\"");
    }
    return;
  }
  // Play restarts the source's clip; its one-shots go on.
  if (!sound.oneShot) {
    // One source can hold several channels, because its one-shots can overlap. Only the record of
    // its plain Play is cleared here, whereas Stop clears them all.
    for (int index = 0; index < kChannelCount; ++index) {
      Channel& channel = channels_[index];
      if (channel.sourceId == sound.sourceId && !channel.oneShot) {
        Mix_HaltChannel(index);
        channel = Channel{};
      }
    }
  }
  const bool music = sound.bus == AudioBus::Music;
  const int index = music ? kMusicChannel : FreeEffectsChannel();
  if (index < 0) return;
  Mix_HaltChannel(index);
  Channel& channel = channels_[index];
  channel = {sound.sourceId, sound.volume, music, sound.oneShot, ++starts_};
  // Set before the sound starts, since the channel may still carry the volume of its last sound.
  Mix_Volume(index, MixerVolume(channel));
  if (Mix_PlayChannel(index, found->second.get(), sound.loop ? -1 : 0) < 0) {
    LogWarning("[Audio] could not play \"" + sound.clip + "\": " + Mix_GetError());
    channel = Channel{};
    return;
  }
  // Music begun while its volume is 0 waits at its start; ApplyVolumes resumes it once the volume
  // rises.
  if (music && output_.musicVolume <= 0) Mix_Pause(index);
}

void MixerOutput::Stop(std::uint64_t sourceId) {
  for (int index = 0; index < kChannelCount; ++index) {
    if (channels_[index].sourceId != sourceId) continue;
    Mix_HaltChannel(index);
    channels_[index] = Channel{};
  }
}

void MixerOutput::ApplyVolumes() {
  for (int index = 0; index < kChannelCount; ++index) {
    const Channel& channel = channels_[index];
    if (channel.sourceId == 0 || !Mix_Playing(index)) continue;
    const int volume = MixerVolume(channel);
    if (Mix_Volume(index, -1) != volume) Mix_Volume(index, volume);
    if (!channel.music) continue;
    const bool hold = output_.musicVolume <= 0;
    const bool paused = Mix_Paused(index) != 0;
    if (hold && !paused) Mix_Pause(index);
    if (!hold && paused) Mix_Resume(index);
  }
}

bool MixerOutput::IsPlaying(std::uint64_t sourceId) const {
  for (int index = 0; index < kChannelCount; ++index) {
    if (channels_[index].sourceId == sourceId && Mix_Playing(index)) return true;
  }
  return false;
}

int MixerOutput::ChannelVolume(std::uint64_t sourceId) const {
  int newest = -1;
  for (int index = 0; index < kChannelCount; ++index) {
    const Channel& channel = channels_[index];
    if (channel.sourceId != sourceId || !Mix_Playing(index)) continue;
    // One-shots of the same source can overlap; the highest start number marks the latest,
    // whatever channel index it got.
    if (newest < 0 || channel.started > channels_[newest].started) newest = index;
  }
  return newest < 0 ? -1 : Mix_Volume(newest, -1);
}

bool MixerOutput::musicPaused() const {
  return Mix_Playing(kMusicChannel) && Mix_Paused(kMusicChannel);
}

std::vector<std::string> MixerOutput::soundNames() const {
  std::vector<std::string> names;
  for (const auto& [name, chunk] : chunks_) names.push_back(name);
  return names;
}

Result<MixerOutput*> InstallMixerOutput(App& app) {
  MixerOutput* mixer = app.FindService<MixerOutput>();
  if (!mixer) {
    mixer = &app.EmplaceService<MixerOutput>(app);
    if (!mixer->isOpen()) {
      LogWarning("[Audio] no audio device (" + mixer->failure() +
                 "): sounds are recorded, not heard");
    }
  }
  // A mixer that failed to open stays installed, so later calls return the same error without
  // trying the device or logging again.
  if (!mixer->isOpen()) return MakeError(mixer->failure());
  return mixer;
}

}  // namespace zelvaro
