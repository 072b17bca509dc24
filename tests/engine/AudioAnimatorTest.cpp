/*
 * Checks sound and animation components through the state they keep, with no audio device or drawn
 * animation involved. AudioSource reports what it starts to an AudioOutput service that belongs to
 * the app, and the tests read that log. Playback advances as the app is stepped, whereas Animator
 * values change directly through its setters.
 */
#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/App.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace zelvaro {
namespace {

TEST(AudioSource, remembers_what_played_and_plays_for_the_clip_length_in_real_time) {
  App app;
  App::Scope scope(app);
  AudioSource* source = GameObject::Create("goal_sound")->AddComponent<AudioSource>();
  source->clip = {"goal", 1.5f};
  source->volume = 0.5f;
  source->Play();
  source->PlayOneShot({"whistle", 0.2f}, 0.5f);
  EXPECT_TRUE(source->isPlaying());
  Time::SetTimeScale(0);  // sound does not follow game time
  // Fourteen frames make 1.4 s of the 1.5 s clip, and the fifteenth reaches its end. The one-shot
  // must neither stop the clip nor reset its position.
  app.StepFrames(14, 0.1f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 1.4f, 1e-4);
  app.Step(0.1f);
  EXPECT_FALSE(source->isPlaying());

  const auto& played = app.Service<AudioOutput>().played;
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].clip, "goal");
  EXPECT_EQ(played[0].source, "goal_sound");
  EXPECT_FLOAT_EQ(played[0].volume, 0.5f);
  EXPECT_EQ(played[1].clip, "whistle");
  EXPECT_TRUE(played[1].oneShot);
  // A one-shot's own volume is multiplied by the source's: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(played[1].volume, 0.25f);
}

TEST(AudioSource, looping_plays_until_stopped_or_disabled) {
  App app;
  App::Scope scope(app);
  GameObject* object = GameObject::Create("music");
  // Kept inactive while it is set up, so that play-on-awake starts with the clip and loop flag in
  // place.
  object->SetActive(false);
  AudioSource* source = object->AddComponent<AudioSource>();
  source->clip = {"theme", 2};
  source->loop = true;
  source->playOnAwake = true;
  object->SetActive(true);
  // Five seconds cover the 2 s clip more than twice. The log still holds one entry at the end, so
  // a repeat is not a new play.
  app.StepFrames(50, 0.1f);
  EXPECT_TRUE(source->isPlaying());
  object->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(app.Service<AudioOutput>().played.size(), 1u);
}

TEST(Animator, keeps_parameters_and_triggers_until_consumed) {
  App app;
  App::Scope scope(app);
  Animator* animator = GameObject::Create("head")->AddComponent<Animator>();
  EXPECT_EQ(animator->GetInteger("emote"), 0);
  animator->SetInteger("emote", 3);
  animator->SetBool("frozen", true);
  animator->SetTrigger("kick");
  EXPECT_EQ(animator->GetInteger("emote"), 3);
  EXPECT_TRUE(animator->GetBool("frozen"));
  EXPECT_TRUE(animator->ConsumeTrigger("kick"));
  // A trigger can be consumed once for each time it was set.
  EXPECT_FALSE(animator->ConsumeTrigger("kick"));
  animator->SetTrigger("kick");
  // The count covers how often the trigger was set, and consuming it does not lower the number.
  EXPECT_EQ(animator->triggerCount("kick"), 2);
}

}  // namespace
}  // namespace zelvaro
