/*
 * Checks easing curves as plain functions, then runs tweens on a real App stepped by hand. The
 * fixture opens a scope on its App, then creates a runner that carries the tween and an icon that
 * it moves. Each test starts a tween, steps a fixed number of 0.1 second frames and looks at the
 * position or at what the callbacks recorded.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/App.h"
#include "engine/Behaviour.h"
#include "engine/Easing.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/Tween.h"

namespace zelvaro {
namespace {

class Runner : public Behaviour {};

TEST(Easing, every_curve_starts_at_zero_and_ends_at_one) {
  for (Ease ease : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,
                    Ease::OutCubic, Ease::InOutCubic, Ease::InSine, Ease::OutSine, Ease::InOutSine,
                    Ease::InBack, Ease::OutBack, Ease::OutElastic, Ease::OutBounce}) {
    EXPECT_NEAR(Evaluate(ease, 0), 0, 1e-5) << static_cast<int>(ease);
    EXPECT_NEAR(Evaluate(ease, 1), 1, 1e-5) << static_cast<int>(ease);
    // Input past the end is held at 1, so a late frame can't carry a value beyond its target.
    EXPECT_NEAR(Evaluate(ease, 2), 1, 1e-5) << static_cast<int>(ease);
  }
  EXPECT_FLOAT_EQ(Evaluate(Ease::InQuad, 0.5f), 0.25f);
  // OutBack overshoots before it settles, so values above 1 are valid between the ends.
  EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f);
}

class TweenTest : public ::testing::Test {
 protected:
  TweenTest() : scope_(app_) {
    runner_ = GameObject::Create("coins")->AddComponent<Runner>();
    icon_ = GameObject::Create("icon");
  }
  // Declaration order matters: app_ must exist before scope_ takes it, and scope_ is destroyed
  // first.
  App app_;
  App::Scope scope_;
  Runner* runner_;
  GameObject* icon_;
};

TEST_F(TweenTest, moves_along_the_curve_in_game_time_and_lands_on_the_target) {
  int arrived = 0;
  TweenMove(*runner_, *icon_, {10, 0, 0}, {1.0f, Ease::Linear, false, [&] { ++arrived; }});
  app_.StepFrames(5, 0.1f);
  EXPECT_NEAR(icon_->transform().position().x, 5, 1e-4);
  // A time scale of 0 freezes the tween at half way, though frames still run.
  Time::SetTimeScale(0);
  app_.StepFrames(5, 0.1f);
  EXPECT_NEAR(icon_->transform().position().x, 5, 1e-4);
  Time::SetTimeScale(1);
  app_.StepFrames(5, 0.1f);
  EXPECT_EQ(icon_->transform().position(), Vector3(10, 0, 0));
  EXPECT_EQ(arrived, 1);
  app_.StepFrames(3, 0.1f);
  EXPECT_EQ(arrived, 1);
}

TEST_F(TweenTest, a_destroyed_object_ends_the_tween_without_completion) {
  int arrived = 0;
  RoutineHandle tween =
      TweenMove(*runner_, *icon_, {1, 1, 0}, {0.5f, Ease::OutQuad, false, [&] { ++arrived; }});
  app_.Step(0.1f);
  Destroy(icon_);
  // Ten frames cover 1 second, twice the duration, so a surviving tween would have completed.
  app_.StepFrames(10, 0.1f);
  EXPECT_FALSE(tween.IsRunning());
  EXPECT_EQ(arrived, 0);
}

TEST_F(TweenTest, a_value_tween_reports_every_frame_and_ends_on_the_last_value) {
  std::vector<float> seen;
  TweenValue(*runner_, 0, 1, [&](float v) { seen.push_back(v); }, {0.3f, Ease::Linear, false, {}});
  app_.StepFrames(5, 0.1f);
  // 0.3 seconds at 0.1 per frame gives three reports; the start value isn't reported, nor are the
  // two frames after the end.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NEAR(seen[0], 1.0f / 3, 1e-4);
  EXPECT_EQ(seen.back(), 1.0f);
}

}  // namespace
}  // namespace zelvaro
