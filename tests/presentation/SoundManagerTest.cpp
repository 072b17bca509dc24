/*
 * Checks that SoundManager finds the AudioSources on its direct children by child name and plays
 * them. Each test builds an inactive bank, adds the children, then the manager, and activates the
 * bank last. Results are read from the sources, the captured log and the AudioOutput service's
 * list of played sounds.
 */
#include "presentation/SoundManager.h"

#include <gtest/gtest.h>

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace zelvaro {
namespace {

class SoundManagerTest : public ::testing::Test {
 protected:
  AudioSource* AddSound(GameObject* parent, const std::string& name, const std::string& clip) {
    auto* source = GameObject::Create(name, parent)->AddComponent<AudioSource>();
    source->clip = {clip, 1.0f};
    return source;
  }

  App app_;
  // Declared after app_ because it is built from it; members are destroyed in reverse, so the
  // scope ends while the App still exists.
  App::Scope scope_{app_};
};

TEST_F(SoundManagerTest, plays_its_childrens_sources_by_child_name) {
  GameObject* bank = GameObject::Create("sounds");
  bank->SetActive(false);  // children first, so Awake sees them
  AudioSource* whistle = AddSound(bank, "whistle", "whistle.ogg");
  // With a duplicate name the first child added wins, so this source stays silent.
  AudioSource* same_name = AddSound(bank, "whistle", "second.ogg");
  AudioSource* goal = AddSound(bank, "goal", "goal.ogg");
  AddSound(&goal->gameObject(), "crowd", "crowd.ogg");  // a grandchild: not a sound of the bank
  GameObject::Create("silent", bank);
  auto* sounds = bank->AddComponent<SoundManager>();
  bank->SetActive(true);

  sounds->Play("whistle");
  EXPECT_TRUE(whistle->isPlaying());
  EXPECT_FALSE(same_name->isPlaying());
  EXPECT_FALSE(goal->isPlaying());
  EXPECT_EQ(sounds->Source("goal"), goal);
  EXPECT_EQ(sounds->Source("crowd"), nullptr);
  EXPECT_EQ(sounds->Source("silent"), nullptr);
}

TEST_F(SoundManagerTest, an_unknown_or_destroyed_sound_logs_sound_not_found) {
  GameObject* bank = GameObject::Create("sounds");
  bank->SetActive(false);
  AudioSource* kick = AddSound(bank, "kick", "kick.ogg");
  auto* sounds = bank->AddComponent<SoundManager>();
  bank->SetActive(true);

  LogCapture log;
  sounds->Play("gollll");
  EXPECT_EQ(log.Count("Sound not found: gollll"), 1u);
  Destroy(&kick->gameObject());
  // Runs a frame between Destroy and the next Play, so the lookup happens after the child is gone.
  app_.Step(0.02f);
  sounds->Play("kick");
  EXPECT_EQ(log.Count("Sound not found: kick"), 1u);
  EXPECT_EQ(app_.Service<AudioOutput>().played.size(), 0u);
}

}  // namespace
}  // namespace zelvaro
