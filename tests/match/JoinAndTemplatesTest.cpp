/*
 * Runs a server and phones together in one MatchWorld to check joining by token, the template
 * validation and the ball that sticks to a player. Run moves the whole match on, so results of a
 * join or a kick are read after it. Work on one node's objects goes through that node's In.
 */
#include <ctime>

#include "MatchWorld.h"
#include "common/base/Log.h"
#include "common/wire/JoinToken.h"
#include "engine/physics/Rigidbody2D.h"
#include "match/BallSticky.h"

namespace zelvaro::testing {
namespace {

constexpr const char* kSecret = "match secret";

JoinGate Gate() {
  // The gate's clock stands still at 1000, so the default expiry of 2000 is still ahead and 999
  // has passed.
  return JoinGate(kSecret, "m1", [] { return std::int64_t{1000}; });
}

std::string Token(const char* side, std::int64_t expiry = 2000) {
  return IssueJoinToken({"m1", "sara", side, expiry}, kSecret);
}

TEST(JoinGate, a_token_fixes_the_side_and_bad_tokens_stay_out) {
  LogCapture log;
  MatchWorld world;
  MatchNode& server = world.StartServer(Gate());
  // The phone asks for player1 but its token names player2. The token decides, so the player1
  // place stays empty on the server.
  MatchNode& holder = world.StartPhone("sara", "player1", Token("player2"));
  MatchNode& expired = world.StartPhone("old", "player1", Token("player1", 999));
  // This string has enough of the right form to reach the signature check, so the log reports a
  // bad signature.
  MatchNode& forged = world.StartPhone("eve", "player1", "v1.00.00.player1.2000.00");
  world.Run(0.6);
  ASSERT_NE(holder.LocalAvatar(), nullptr);
  EXPECT_EQ(holder.LocalAvatar()->chosenRole.get(), "player2");
  EXPECT_EQ(server.Avatar("player1"), nullptr);
  EXPECT_FALSE(expired.manager->client().isConnected());
  EXPECT_FALSE(forged.manager->client().isConnected());
  EXPECT_TRUE(log.Contains("join token: expired"));
  EXPECT_TRUE(log.Contains("join token: bad signature"));

  // The token itself is valid here. The phone gets no avatar because the first holder already has
  // the player2 side.
  MatchNode& copy = world.StartPhone("sara2", "player2", Token("player2"));
  world.Run(0.6);
  EXPECT_EQ(copy.LocalAvatar(), nullptr);
  EXPECT_TRUE(log.Contains("[SERVER] Player2 is already taken."));
}

TEST(MatchTemplatesCheck, templates_without_a_network_identity_are_reported) {
  LogCapture log;
  MatchWorld world;
  MatchNode& server = world.StartServer();
  server.In([&] {
    NetworkManagerFootball* manager = server.manager;
    manager->ValidateTemplates();
    EXPECT_FALSE(log.Contains("[VALIDATE]"));
    // The check must be silent before this swap, so that the message afterwards can only come from
    // the bare template.
    manager->ballTemplate =
        &manager->RegisterTemplate("bare", [] { return GameObject::Create("bare"); });
    manager->ValidateTemplates();
  });
  EXPECT_TRUE(log.Contains("[VALIDATE] ballTemplate"));
}

TEST(BallSticky, a_gentle_touch_sticks_and_a_kick_frees_the_ball) {
  MatchWorld world;
  MatchNode& server = world.StartServer();
  world.StartPhone("sara", "player1");
  world.StartPhone("reza", "player2");
  world.Run(1.5);
  PlayerMovement* avatar = server.Avatar("player1");
  BallController* ball = server.Ball();
  auto* sticky = ball->gameObject().GetComponent<BallSticky>();
  ASSERT_NE(sticky, nullptr);
  server.In([&] {
    auto* body = ball->gameObject().GetComponent<Rigidbody2D>();
    body->SetPosition({5.9f, -2.4f});
    body->SetVelocity({0.5f, 0});
  });
  ASSERT_TRUE(world.RunUntil([&] { return sticky->stuck(); }, 1));
  Vector3 at = avatar->gameObject().transform().position();
  // Player1 kicks towards negative x, so the ball must lie on that side of the avatar. If it does
  // not, the block returns false without kicking and the test fails at the next check.
  bool kicked = server.In([&] {
    Vector3 ballAt = ball->gameObject().transform().position();
    if (at.x - ballAt.x < 0) return false;
    return ball->TryKickFromPlayer(avatar->identity(), {-8, 8});
  });
  EXPECT_TRUE(kicked);
  EXPECT_FALSE(sticky->stuck());
  world.Run(0.3);
  EXPECT_LT(ball->gameObject().transform().position().x, at.x - 1.0f);
}

}  // namespace
}  // namespace zelvaro::testing
