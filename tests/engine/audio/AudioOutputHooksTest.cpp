/*
 * Checks what AudioOutput keeps without a mixer: a record of each sound played, a stable id for
 * each source, and a call to onStop when a playing source stops. AudioSources in an App feed the
 * first test, while the second calls Audible directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/App.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"

namespace zelvaro {
namespace {

TEST(AudioOutput, names_each_source_once_and_reports_its_stops) {
  std::vector<std::uint64_t> stopped;  // outlives the App, whose teardown stops its sources
  App app;
  App::Scope scope(app);
  AudioOutput& output = app.Service<AudioOutput>();
  output.onStop = [&](std::uint64_t id) { stopped.push_back(id); };
  auto* first = GameObject::Create("first")->AddComponent<AudioSource>();
  auto* second = GameObject::Create("second")->AddComponent<AudioSource>();
  first->clip = {"kick", 0.2f};
  second->clip = {"music", 8};
  second->bus = AudioBus::Music;
  first->Stop();  // never played: nothing to report
  EXPECT_TRUE(stopped.empty());
  first->Play();
  first->PlayOneShot({"post", 0.7f});
  second->Play();
  first->Play();
  // The records follow the calls: first, its one-shot, second, first again. Entries 0, 1 and 3
  // therefore share one id.
  ASSERT_EQ(output.played.size(), 4u);
  EXPECT_EQ(output.played[0].sourceId, output.played[1].sourceId);
  EXPECT_EQ(output.played[0].sourceId, output.played[3].sourceId);
  EXPECT_NE(output.played[0].sourceId, output.played[2].sourceId);
  EXPECT_EQ(output.played[2].bus, AudioBus::Music);
  second->gameObject().SetActive(false);
  // Deactivating the object stops its source. The list holds only that id, so restarting first did
  // not count as a stop.
  EXPECT_EQ(stopped, std::vector<std::uint64_t>{output.played[2].sourceId});
}

TEST(AudioOutput, a_sound_is_heard_at_its_volume_times_its_bus_and_the_listener) {
  AudioOutput output;
  output.listenerVolume = 0.5f;
  output.effectsVolume = 0.8f;
  output.musicVolume = 0;
  PlayedSound effect;
  effect.volume = 0.5f;
  PlayedSound music = effect;
  music.bus = AudioBus::Music;
  // 0.5 * 0.8 * 0.5 = 0.2 for the effect; the music's bus volume of 0 silences it.
  EXPECT_FLOAT_EQ(output.Audible(effect), 0.2f);
  EXPECT_FLOAT_EQ(output.Audible(music), 0.0f);
}

}  // namespace
}  // namespace zelvaro
