/*
 * Drives the SDL mixer through ordinary AudioSources and checks which sources are heard and how
 * loudly, while AudioOutput goes on recording every play. The fixture installs the mixer on a
 * fresh App, and tests find a source's id in the played records to ask the mixer about it. Volume
 * changes on the output reach a playing channel at the next Step. Only one App can hold the audio
 * device, so each App must be destroyed before the next one installs a mixer.
 */
#include "engine/audio/MixerOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"

namespace zelvaro {
namespace {

class MixerOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL's dummy driver needs no sound hardware. It has to be chosen before the mixer is
    // installed, because SDL reads the variable when it opens audio.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    app_ = std::make_unique<App>();
    scope_ = std::make_unique<App::Scope>(*app_);
    Result<MixerOutput*> mixer = InstallMixerOutput(*app_);
    ASSERT_TRUE(mixer.ok()) << mixer.error().message;
    mixer_ = mixer.value();
  }
  void TearDown() override {
    // The scope refers to the App, so it goes first. Destroying the App then frees the device for
    // the next test.
    scope_.reset();
    app_.reset();
  }

  AudioSource* Source(const char* name, const char* clip, bool loop = false,
                      AudioBus bus = AudioBus::Effects) {
    auto* source = GameObject::Create(name)->AddComponent<AudioSource>();
    source->clip = {clip, 1.0f};
    source->loop = loop;
    source->bus = bus;
    return source;
  }
  // Looks the id up by the source's name in the played records, so names must be unique within a
  // test. The answer is 0 for a source that has not played yet.
  std::uint64_t IdOf(const AudioSource* source) {
    for (const PlayedSound& sound : output().played) {
      if (sound.source == source->name()) return sound.sourceId;
    }
    return 0;
  }
  AudioOutput& output() { return app_->Service<AudioOutput>(); }

  std::unique_ptr<App> app_;
  std::unique_ptr<App::Scope> scope_;
  MixerOutput* mixer_ = nullptr;
};

TEST_F(MixerOutputTest, loads_every_synthesised_sound) {
  // One for each sound in the table of SoundSynthTest.cpp; adding a sound means changing both.
  EXPECT_EQ(mixer_->soundNames().size(), 17u);
  // Installing again on the same App hands back the mixer it already has, whereas a second App is
  // refused.
  Result<MixerOutput*> again = InstallMixerOutput(*app_);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value(), mixer_);
}

TEST_F(MixerOutputTest, plays_loops_and_stops_a_source_and_still_records_it) {
  AudioSource* crowd = Source("crowd", "crowd", true);
  crowd->Play();
  const std::uint64_t id = IdOf(crowd);
  ASSERT_NE(id, 0u);
  // Ten frames of 0.5 s make 5 s of app time.
  app_->StepFrames(10, 0.5f);  // manual time: the loop is still on long after its 4 s
  EXPECT_TRUE(mixer_->IsPlaying(id));
  crowd->Stop();
  EXPECT_FALSE(mixer_->IsPlaying(id));

  // "Kick" is a game clip name that stands for the sound "kick". The record keeps the name the
  // source asked for.
  AudioSource* kick = Source("kicker", "Kick");
  kick->Play();
  EXPECT_TRUE(mixer_->IsPlaying(IdOf(kick)));
  kick->gameObject().SetActive(false);  // disabling stops
  EXPECT_FALSE(mixer_->IsPlaying(IdOf(kick)));

  ASSERT_EQ(output().played.size(), 2u);
  EXPECT_EQ(output().played[0].clip, "crowd");
  EXPECT_TRUE(output().played[0].loop);
  EXPECT_EQ(output().played[1].clip, "Kick");
}

TEST_F(MixerOutputTest, play_restarts_on_one_channel_while_one_shots_go_on) {
  AudioSource* source = Source("referee", "Referee");
  // If each Play took a channel of its own, 40 of them would leave none for the other source
  // below.
  for (int i = 0; i < 40; ++i) source->Play();  // more than there are channels
  source->PlayOneShot({"post", 0.7f});
  EXPECT_TRUE(mixer_->IsPlaying(IdOf(source)));
  AudioSource* other = Source("other", "crowd", true);
  other->Play();
  EXPECT_TRUE(mixer_->IsPlaying(IdOf(other)));
  // Stopping one source must not touch the channel of another.
  source->Stop();
  EXPECT_FALSE(mixer_->IsPlaying(IdOf(source)));
  EXPECT_TRUE(mixer_->IsPlaying(IdOf(other)));
}

TEST_F(MixerOutputTest, volume_is_the_sources_times_its_bus_and_the_listeners) {
  AudioSource* crowd = Source("crowd", "crowd", true);
  crowd->volume = 0.5f;
  output().listenerVolume = 0.5f;
  crowd->Play();
  const std::uint64_t id = IdOf(crowd);
  // 0.5 from the source times 0.5 from the listener, with the effects bus at full, is a quarter of
  // 128.
  EXPECT_EQ(mixer_->ChannelVolume(id), 32);  // of 128
  output().effectsVolume = 0;
  // A playing channel takes up the new bus volume during the Step, not at the assignment.
  app_->Step(0.02f);
  EXPECT_EQ(mixer_->ChannelVolume(id), 0);
  EXPECT_TRUE(mixer_->IsPlaying(id));  // muted, not stopped: it comes back in step
  output().effectsVolume = 1;
  output().listenerVolume = 1;
  app_->Step(0.02f);
  // The source's own 0.5 is all that is left, so 0.5 * 128 = 64.
  EXPECT_EQ(mixer_->ChannelVolume(id), 64);
  crowd->mute = true;
  // There is no Step after this, so Play itself has to apply the mute.
  crowd->Play();
  EXPECT_EQ(mixer_->ChannelVolume(id), 0);
}

TEST_F(MixerOutputTest, music_plays_on_its_own_channel_and_holds_while_its_volume_is_0) {
  AudioSource* music = Source("music", "music", true, AudioBus::Music);
  music->Play();
  const std::uint64_t id = IdOf(music);
  EXPECT_TRUE(mixer_->IsPlaying(id));
  EXPECT_FALSE(mixer_->musicPaused());
  output().effectsVolume = 0;  // the sound switch leaves music alone
  output().musicVolume = 0;
  app_->Step(0.02f);
  EXPECT_TRUE(mixer_->musicPaused());
  output().musicVolume = 0.5f;
  app_->Step(0.02f);
  EXPECT_FALSE(mixer_->musicPaused());
  // The music bus at 0.5 gives 0.5 * 128 = 64, and the effects volume of 0 plays no part.
  EXPECT_EQ(mixer_->ChannelVolume(id), 64);

  // A new music source takes the place of the old one, even when both ask for the same clip.
  AudioSource* second = Source("music2", "music", true, AudioBus::Music);
  second->Play();  // one music at a time
  EXPECT_FALSE(mixer_->IsPlaying(id));
  EXPECT_TRUE(mixer_->IsPlaying(IdOf(second)));
  output().musicVolume = 0;
  AudioSource* third = Source("music3", "music", true, AudioBus::Music);
  third->Play();  // started while the music is off: held from the start
  // Read without a Step in between, so the pause has to be set by Play.
  EXPECT_TRUE(mixer_->musicPaused());
}

TEST_F(MixerOutputTest, a_clip_without_a_sound_is_logged_once_and_recorded) {
  LogCapture log;
  AudioSource* source = Source("crowd_stand", "applause");
  source->Play();
  source->Play();
  EXPECT_EQ(log.Count("[Audio] no sound for the clip \"applause\""), 1u);
  EXPECT_FALSE(mixer_->IsPlaying(IdOf(source)));
  EXPECT_EQ(output().played.size(), 2u);
}

TEST_F(MixerOutputTest, one_app_holds_the_device_at_a_time) {
  // The fixture's App already holds the device, which is why the second one is refused.
  LogCapture log;
  {
    App second;
    Result<MixerOutput*> refused = InstallMixerOutput(second);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(log.Count("[Audio] no audio device"), 1u);
    // Makes second the current App, so the object below is created there and not in the fixture's
    // App.
    App::Scope scope(second);
    AudioSource* source = GameObject::Create("kick")->AddComponent<AudioSource>();
    source->clip = {"kick", 0.2f};
    source->Play();  // silent, recorded as headless
    EXPECT_EQ(second.Service<AudioOutput>().played.size(), 1u);
  }
  // Gives up the device before third asks for it. TearDown later resets two pointers that are
  // already empty, which does nothing.
  scope_.reset();
  app_.reset();
  App third;
  EXPECT_TRUE(InstallMixerOutput(third).ok());
}

// Stands outside the fixture because the driver has to be wrong before the mixer is installed.
TEST(MixerOutputNoDevice, stays_silent_and_records_when_no_device_opens) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  LogCapture log;
  App app;
  App::Scope scope(app);
  Result<MixerOutput*> mixer = InstallMixerOutput(app);
  // The environment belongs to the whole process, so the usable driver is put back for later
  // tests. This comes before the ASSERT, which would leave the function on failure.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_FALSE(mixer.ok());
  EXPECT_EQ(log.Count("[Audio] no audio device"), 1u);
  AudioSource* source = GameObject::Create("whistle")->AddComponent<AudioSource>();
  source->clip = {"Referee", 0.8f};
  source->Play();
  source->Stop();
  ASSERT_EQ(app.Service<AudioOutput>().played.size(), 1u);
  EXPECT_EQ(app.Service<AudioOutput>().played[0].clip, "Referee");
}

}  // namespace
}  // namespace zelvaro
