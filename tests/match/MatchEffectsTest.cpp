// The phone's match effects driven by the replicated match: a server, a phone with the match
// screen (side 1) and a headless opponent on one manual clock. The server puts the ball where
// an effect should start, and the phone's picture answers: a star and the header's sound where
// the ball strikes a head, the net's wobble when the ball lands on a goal's roof without a goal,
// and the head-squeeze countdown above the ball.

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/AudioSource.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/PressByName.h"
#include "match/screen/MatchPresenter.h"
#include "match/screen/MatchView.h"
#include "match/screen/tach2head_set.h"
#include "tests/match/MatchWorld.h"

namespace zelvaro {
namespace {

using testing::MatchNode;
using testing::MatchWorld;

struct EffectsMatch {
  MatchWorld world;
  MatchNode* phone = nullptr;

  EffectsMatch() {
    world.StartServer();
    phone = &world.StartPhone("sara", "player1");
    phone->In([&] {
      phone->app->Service<Screen>() = Screen{2220, 1080, 1};
      BuildMatchView(phone->app->scenes().active(), world.settings());
    });
    world.StartPhone("reza", "player2");
    EXPECT_TRUE(world.RunUntil([&] { return phone->Tagged("Ball") != nullptr && phone->Tagged("player2"); }, 5));
    world.Run(1.5);  // both avatars land
  }

  // The server's ball, still, at a point.
  void PutBall(Vector2 at) {
    world.server().In([&] {
      auto* body = world.server().Ball()->gameObject().GetComponent<Rigidbody2D>();
      body->SetPosition(at);
      body->SetVelocity({0, 0});
      body->SetAngularVelocity(0);
    });
  }
  MatchPresenter& Presenter() {
    return *phone->In([] { return GameObject::Find("MatchPresenter")->GetComponent<MatchPresenter>(); });
  }
  int Played(const char* clip) {
    const auto& played = phone->app->Service<AudioOutput>().played;
    return static_cast<int>(std::count_if(played.begin(), played.end(),
                                          [&](const PlayedSound& sound) { return sound.clip == clip; }));
  }
};

TEST(MatchEffects, the_ball_dropping_on_a_head_shows_a_star_there_with_the_headers_sound) {
  EffectsMatch match;
  const Vector3 avatar = match.world.server().Avatar("player1")->transform().position();
  const int before = match.Played("Ball_Hit");
  match.PutBall({avatar.x, avatar.y + 2.5f});
  SpriteRenderer* star = match.Presenter().stars[0].get();
  ASSERT_NE(star, nullptr);
  EXPECT_TRUE(match.world.RunUntil([&] { return star->enabled(); }, 2));
  EXPECT_EQ(match.Played("Ball_Hit"), before + 1);
  const Vector3 at = star->transform().position();
  EXPECT_NEAR(at.x, avatar.x, 0.3f) << "on top of the head";
  EXPECT_GT(at.y, avatar.y);
  EXPECT_FALSE(match.Presenter().stars[1]->enabled()) << "the other head was not struck";
  match.PutBall({0, 2});
  match.world.Run(1);
  EXPECT_FALSE(star->enabled()) << "the star fades";
}

TEST(MatchEffects, the_ball_landing_on_a_goals_roof_wobbles_that_net_without_a_goal) {
  EffectsMatch match;
  SpriteRenderer* right = match.Presenter().rightNet.get();
  SpriteRenderer* left = match.Presenter().leftNet.get();
  ASSERT_NE(right, nullptr);
  match.PutBall({9.2f, 2.0f});
  auto goals = [&] {
    manager_online* state = match.world.server().State();
    return state->goal_player1.get() + state->goal_player2.get();
  };
  EXPECT_TRUE(match.world.RunUntil([&] { return std::abs(right->skew[2].x) > 0.01f; }, 1.5))
      << "the right net swings";
  EXPECT_EQ(goals(), 0) << "as the ball lands on the roof, not in the goal";
  EXPECT_EQ(left->skew[2].x, 0);
}

TEST(MatchEffects, the_squeeze_countdown_stands_above_the_ball_and_restarts_each_time_it_shows) {
  EffectsMatch match;
  MatchNode& phone = *match.phone;
  auto show = [&](bool shown) {
    phone.In([&] { GameObject::FindIncludingInactive("tach2head_set")->SetActive(shown); });
  };
  auto fill = [&] {
    return phone.In([] {
      return GameObject::Find("tach2head_set")->GetComponent<tach2head_set>()->targetImage->fillAmount;
    });
  };
  show(true);
  match.world.Run(2.5);
  EXPECT_NEAR(fill(), 0.75f, 0.02f);
  phone.In([&] {
    const RectF rect = ui::ScreenRectOf(*phone.app, "tach2head_set").value();
    const Vector3 ball = GameObject::FindWithTag("Ball")->transform().position();
    const Vector3 screen = GameObject::FindWithTag("MainCamera")->GetComponent<Camera>()->WorldToScreenPoint(ball);
    EXPECT_NEAR(rect.center().x, screen.x, 2);
    EXPECT_GT(rect.y, screen.y) << "above the ball";
  });
  show(false);
  match.world.Run(0.5);
  show(true);
  EXPECT_FLOAT_EQ(fill(), 1) << "a new squeeze starts full";
  match.world.Run(10.5);
  EXPECT_EQ(fill(), 0);
}

}  // namespace
}  // namespace zelvaro
