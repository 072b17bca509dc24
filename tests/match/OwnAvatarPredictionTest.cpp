// The phone's own avatar moves on the frame its control is pressed and follows the server's
// corrections smoothly, over a link with delay, jitter and loss, on the manual clock.
#include <algorithm>
#include <vector>

#include "MatchWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "match/OwnAvatarPrediction.h"

namespace zelvaro::testing {
namespace {

// 100 ms round trip, ± 20 ms, 5 % of the datagrams lost each way.
const LinkConditions kPhoneLink{.loss = 0.05, .latency = 0.04, .jitter = 0.04};

struct Playing {
  MatchWorld world{MatchWorld::ShortMatch(), kPhoneLink, 5};
  MatchNode& server = world.StartServer();
  MatchNode& one = world.StartPhone("sara", "player1");
  MatchNode& two = world.StartPhone("reza", "player2");

  Playing() { world.Run(3); }
  Vector2 Shown() { return one.LocalAvatar()->transform().position().xy(); }
  Rigidbody2D* ServerBody() {
    return server.Avatar("player1")->gameObject().GetComponent<Rigidbody2D>();
  }
};

TEST(OwnAvatarPrediction, the_avatar_runs_and_jumps_on_the_frame_the_control_is_pressed) {
  Playing match;
  PlayerMovement* own = match.one.LocalAvatar();
  ASSERT_NE(own, nullptr);
  ASSERT_NE(own->gameObject().GetComponent<OwnAvatarPrediction>(), nullptr);
  EXPECT_EQ(match.two.Avatar("player1")->gameObject().GetComponent<OwnAvatarPrediction>(), nullptr);
  const Vector2 before = match.Shown();
  const float serverBefore = match.ServerBody()->position().x;
  match.one.In([&] { own->MoveLeftDown(); });
  match.world.Frame();
  // A frame's run at 4 units/s, while the server has not heard of it yet.
  EXPECT_NEAR(match.Shown().x, before.x - 4.0f / 60, 0.01f);
  EXPECT_FLOAT_EQ(match.ServerBody()->position().x, serverBefore);

  match.world.Run(0.5);
  match.one.In([&] {
    own->MoveStop();
    own->JumpButton();
  });
  const float ground = match.Shown().y;
  match.world.Frame();
  EXPECT_GT(match.Shown().y, ground + 0.1f);
  // Landed and at rest, the phone shows the avatar where the server has it.
  match.world.Run(2);
  EXPECT_NEAR(match.Shown().x, match.ServerBody()->position().x, 0.05f);
  EXPECT_NEAR(match.Shown().y, match.ServerBody()->position().y, 0.05f);
  EXPECT_LT(match.Shown().x, before.x - 1);
}

// The server moves the standing avatar without the phone's doing (a push the phone could not
// foresee), then puts it back to its kick-off place.
TEST(OwnAvatarPrediction, a_correction_is_blended_in_within_a_tenth_of_a_second_and_a_reset_snaps) {
  Playing match;
  const Vector2 start = match.Shown();
  const Vector2 pushed = match.ServerBody()->position() + Vector2{0.6f, 0};
  match.server.In([&] { match.ServerBody()->SetPosition(pushed); });
  std::vector<float> shown;
  for (int frame = 0; frame < 60; ++frame) {
    match.world.Frame();
    shown.push_back(match.Shown().x);
  }
  const auto first = std::find_if(shown.begin(), shown.end(),
                                  [&](float x) { return x > start.x + 0.001f; });
  ASSERT_NE(first, shown.end()) << "the correction never came";
  // Six frames are 0.1 s: by the sixth after it began, the whole correction is in.
  const auto done = first + 5;
  ASSERT_LT(done, shown.end());
  EXPECT_NEAR(*done, pushed.x, 0.01f);
  for (auto at = first; at != shown.end(); ++at) {
    const float step = *at - *(at - 1);
    EXPECT_GE(step, -1e-4f) << "went back";
    EXPECT_LT(step, 0.6f / 2) << "snapped";
  }

  const Vector2 kickOff = pushed + Vector2{-5, 0};
  match.server.In([&] { match.ServerBody()->SetPosition(kickOff); });
  ASSERT_TRUE(match.world.RunUntil([&] { return match.Shown().x < pushed.x - 0.01f; }, 1));
  EXPECT_NEAR(match.Shown().x, kickOff.x, 0.02f) << "reached in one frame";
}

}  // namespace
}  // namespace zelvaro::testing
