/*
 * Checks the path of the music and effects volumes from PlayerPrefs through SoundSettings to
 * AudioOutput and, in one test, on to the SDL mixer. Each test gets an App on its own temporary
 * data directory, so stored values can't leak between tests. A SoundSettings component has to
 * exist before stored values reach the output, and values written straight to PlayerPrefs need a
 * frame to arrive, while the SoundSettings setters apply at once.
 */
#include "presentation/SoundSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>

#include "common/base/Uuid.h"
#include "engine/App.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/audio/MixerOutput.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"

namespace zelvaro {
namespace {

namespace fs = std::filesystem;

class SoundSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads this variable when it opens audio, so it has to be set before a mixer is
    // installed; the dummy driver needs no sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AppSettings settings;
    settings.dataDirectory = root_.string();
    app_ = std::make_unique<App>(settings);
    scope_ = std::make_unique<App::Scope>(*app_);
  }
  // The scope refers to the App and goes first, and the directory is removed only after the App
  // that uses it is gone.
  void TearDown() override {
    scope_.reset();
    app_.reset();
    fs::remove_all(root_);
  }

  AudioSource* Loop(const char* name, const char* clip, AudioBus bus) {
    auto* source = GameObject::Create(name)->AddComponent<AudioSource>();
    source->clip = {clip, 4.0f};
    source->loop = true;
    source->bus = bus;
    return source;
  }
  // Looks the source up by name in the play record, so it works only after Play. The first match
  // wins, hence the distinct names in the tests; 0 means nothing was recorded.
  std::uint64_t IdOf(const AudioSource* source) {
    for (const PlayedSound& sound : output().played) {
      if (sound.source == source->name()) return sound.sourceId;
    }
    return 0;
  }
  AudioOutput& output() { return app_->Service<AudioOutput>(); }
  void AddSwitches() { GameObject::Create("settings")->AddComponent<SoundSettings>(); }

  // The fresh UUID keeps parallel or repeated runs out of each other's directory.
  fs::path root_ = fs::temp_directory_path() / ("zelvaro-sound-settings-" + NewUuid().value());
  std::unique_ptr<App> app_;
  std::unique_ptr<App::Scope> scope_;
};

TEST_F(SoundSettingsTest, the_stored_switches_reach_the_output_every_frame) {
  PlayerPrefs::Set(plain_settings::MusicValue(), 1.0f);
  PlayerPrefs::Set(plain_settings::SoundValue(), 0.0f);
  AddSwitches();  // applies when enabled
  EXPECT_FLOAT_EQ(output().musicVolume, 1.0f);
  EXPECT_FLOAT_EQ(output().effectsVolume, 0.0f);
  // A change written elsewhere is picked up on the next frame.
  PlayerPrefs::Set(plain_settings::SoundValue(), 0.6f);
  PlayerPrefs::Set(plain_settings::MusicValue(), 0.0f);
  app_->Step(0.02f);
  EXPECT_FLOAT_EQ(output().effectsVolume, 0.6f);
  EXPECT_FLOAT_EQ(output().musicVolume, 0.0f);
}

TEST_F(SoundSettingsTest, stored_volumes_are_read_within_0_and_1_and_missing_ones_are_off) {
  AddSwitches();
  EXPECT_FALSE(SoundSettings::MusicOn());  // the catalogue's default, before the first start
  EXPECT_FALSE(SoundSettings::SoundOn());
  struct Case {
    float stored, read;
  };
  // Out-of-range values are clamped on reading: 3 gives 1 and -1 gives 0. NaN needs its own case
  // because it compares false with both bounds, and it must read as off.
  for (const Case& c : {Case{0.25f, 0.25f}, Case{3.0f, 1.0f}, Case{-1.0f, 0.0f},
                        Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
    PlayerPrefs::Set(plain_settings::SoundValue(), c.stored);
    EXPECT_FLOAT_EQ(SoundSettings::SoundVolume(), c.read) << c.stored;
  }
}

TEST_F(SoundSettingsTest, toggles_store_save_and_apply_at_once) {
  AddSwitches();
  // Switching on stores full volume, 1.0, and switching off stores 0; there is no separate on/off
  // flag to keep in step.
  SoundSettings::SetMusicOn(true);
  SoundSettings::SetSoundOn(false);
  EXPECT_FLOAT_EQ(output().musicVolume, 1.0f);
  EXPECT_FLOAT_EQ(output().effectsVolume, 0.0f);
  EXPECT_TRUE(SoundSettings::MusicOn());
  EXPECT_FALSE(SoundSettings::SoundOn());
  SoundSettings::SetSoundVolume(0.4f);
  // Saved: a fresh App on the same data directory reads them.
  App later(app_->settings());
  App::Scope scope(later);
  EXPECT_FLOAT_EQ(PlayerPrefs::Get(plain_settings::MusicValue()), 1.0f);
  EXPECT_FLOAT_EQ(PlayerPrefs::Get(plain_settings::SoundValue()), 0.4f);
}

TEST_F(SoundSettingsTest, through_the_mixer_sound_off_mutes_effects_and_music_off_holds_music) {
  Result<MixerOutput*> installed = InstallMixerOutput(*app_);
  ASSERT_TRUE(installed.ok()) << installed.error().message;
  MixerOutput& mixer = *installed.value();
  SoundSettings::SetMusicOn(true);
  SoundSettings::SetSoundOn(true);
  AddSwitches();
  AudioSource* crowd = Loop("crowd", "crowd", AudioBus::Effects);
  AudioSource* music = Loop("music", "music", AudioBus::Music);
  crowd->Play();
  music->Play();
  app_->Step(0.02f);
  // 128 is SDL_mixer's full channel volume, so a source at default volume with effects at 1.0 maps
  // to 128.
  EXPECT_EQ(mixer.ChannelVolume(IdOf(crowd)), 128);
  EXPECT_FALSE(mixer.musicPaused());

  SoundSettings::SetSoundOn(false);
  app_->Step(0.02f);
  // The looping effect is muted but keeps its channel, which lets it come back at 128 below
  // without another Play.
  EXPECT_EQ(mixer.ChannelVolume(IdOf(crowd)), 0);
  EXPECT_FALSE(mixer.musicPaused());
  SoundSettings::SetMusicOn(false);
  app_->Step(0.02f);
  // Music is paused instead of muted, so switching it on again resumes the same sound id.
  EXPECT_TRUE(mixer.musicPaused());

  SoundSettings::SetSoundOn(true);
  SoundSettings::SetMusicOn(true);
  app_->Step(0.02f);
  EXPECT_EQ(mixer.ChannelVolume(IdOf(crowd)), 128);
  EXPECT_FALSE(mixer.musicPaused());
  EXPECT_TRUE(mixer.IsPlaying(IdOf(music)));
  EXPECT_EQ(output().played.size(), 2u);  // the record is the same with or without the mixer
}

TEST_F(SoundSettingsTest, headless_the_record_is_unchanged_while_sound_is_off) {
  PlayerPrefs::Set(plain_settings::SoundValue(), 0.0f);
  AddSwitches();
  auto* kick = GameObject::Create("kick")->AddComponent<AudioSource>();
  kick->clip = {"Kick", 0.2f};
  kick->volume = 0.8f;
  kick->Play();
  ASSERT_EQ(output().played.size(), 1u);
  // The record keeps the source's own volume, 0.8. The bus volume enters only in Audible, where
  // 0.8 with effects at 0 gives 0.
  EXPECT_FLOAT_EQ(output().played[0].volume, 0.8f);
  EXPECT_FLOAT_EQ(output().Audible(output().played[0]), 0.0f);
}

}  // namespace
}  // namespace zelvaro
