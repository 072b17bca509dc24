/*
 * Runs a server and two phones in one simulated world and checks that controls pressed on a phone
 * take effect on the server's avatars. A press goes in through the phone's local avatar, the world
 * is then run so that the command can travel, and the result is read mostly from the server's
 * copy. Side 1 starts at larger x and attacks towards smaller x, side 2 the other way round.
 * Playing gives both phones the same card stats before it runs the clock.
 */
#include "MatchWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "persistence/SavedStateKeys.h"

namespace zelvaro::testing {
namespace {

Rigidbody2D* BodyOf(Component* component) {
  return component->gameObject().GetComponent<Rigidbody2D>();
}

struct Playing {
  // Has to stay the first member: members are built in declaration order, and the three references
  // below are bound to nodes this world starts.
  MatchWorld world;
  MatchNode& server;
  MatchNode& one;
  MatchNode& two;

  explicit Playing(float freezeCooldown = 0)
      : world(WithFreezeCooldown(freezeCooldown)),
        server(world.StartServer()),
        one(Phone("sara", "player1")),
        two(Phone("reza", "player2")) {
    world.Run(1.5);
  }
  static MatchSceneSettings WithFreezeCooldown(float seconds) {
    MatchSceneSettings settings = MatchWorld::ShortMatch();
    settings.avatar.freezePowerCooldown = seconds;
    return settings;
  }
  MatchNode& Phone(const std::string& name, const std::string& side) {
    MatchNode& phone = world.StartPhone(name, side);
    phone.In([&] {
      SecurePlayerPrefs::Set(saved_state::SelectedPlayer(), "nordel");
      SecurePlayerPrefs::Set(saved_state::CardSpeed("nordel"), 4);
      SecurePlayerPrefs::Set(saved_state::CardJump("nordel"), 5);
      SecurePlayerPrefs::Set(saved_state::CardShoot("nordel"), 2);
    });
    return phone;
  }
  Vector2 Position(const char* tag) { return BodyOf(server.Avatar(tag))->position(); }
};

TEST(AvatarControl, card_stats_reach_the_server_once_at_start) {
  Playing match;
  PlayerMovement* avatar = match.server.Avatar("player1");
  // Speed 4 adds 2 to 200, jump 5 adds 0.2 to 11, and shoot 2 adds 3.6 to the size of each kick
  // part. Side 1's ballx is negative, so it grows downwards, from -8 to -11.6.
  EXPECT_FLOAT_EQ(avatar->speed, 202);
  EXPECT_FLOAT_EQ(avatar->jumpForce, 11.2f);
  EXPECT_FLOAT_EQ(avatar->ballx, -8 - 3.6f);
  EXPECT_FLOAT_EQ(avatar->bally, 8 + 3.6f);
  EXPECT_FLOAT_EQ(match.server.Avatar("player2")->ballx, 8 + 3.6f);
}

TEST(AvatarControl, the_owner_runs_and_jumps_through_commands) {
  Playing match;
  PlayerMovement* local = match.one.LocalAvatar();
  match.one.In([&] { local->MoveLeftDown(); });
  match.world.Run(0.5);
  EXPECT_LT(match.Position("player1").x, 6.0f);
  // Speed 202 times a 0.02 s step gives 4.04, negative because the run is to the left.
  EXPECT_NEAR(BodyOf(match.server.Avatar("player1"))->velocity().x, -4.04f, 0.4f);
  EXPECT_EQ(match.server.Avatar("player1")->headRun, 2);
  match.one.In([&] {
    local->MoveStop();
    local->JumpButton();
  });
  match.world.Run(0.1);
  EXPECT_GT(match.Position("player1").y, -1.9f);
  EXPECT_EQ(match.one.LocalAvatar()->verticalPhase, 1);
  match.world.Run(1.5);
  EXPECT_EQ(match.server.Avatar("player1")->headRun, 3);
  EXPECT_EQ(match.server.Avatar("player1")->verticalPhase, 0);
}

TEST(AvatarControl, side_one_pushed_past_its_wall_is_snapped_back_on_every_phone) {
  Playing match;
  match.server.In([&] {
    Rigidbody2D* body = BodyOf(match.server.Avatar("player1"));
    body->SetPosition({8.7f, -2.0f});
    body->SetVelocity({3, 0});
  });
  match.world.Run(0.1);
  EXPECT_FLOAT_EQ(match.Position("player1").x, 8.5f);
  EXPECT_NEAR(match.two.Avatar("player1")->gameObject().transform().position().x, 8.5f, 0.01f);
  match.server.In([&] { BodyOf(match.server.Avatar("player2"))->SetPosition({9.3f, 1.5f}); });
  match.world.Run(0.5);
  // A snap would have left side 2 at 8.5, so anything above 8.6 shows that this wall did not hold
  // it.
  EXPECT_GT(match.Position("player2").x, 8.6f);  // on the goal roof: side 2's wall is at -8.5
}

TEST(AvatarControl, the_freeze_power_waits_for_an_airborne_opponent_and_lasts_five_seconds) {
  Playing match;
  PlayerMovement* victim = match.server.Avatar("player2");
  match.two.In([&] { match.two.LocalAvatar()->JumpButton(); });
  match.world.Run(0.1);
  match.one.In([&] { match.one.LocalAvatar()->FreezeOpponentButton(); });
  match.world.Run(0.1);
  EXPECT_TRUE(victim->freezeWhenGrounded);
  EXPECT_FALSE(victim->isFrozen);
  ASSERT_TRUE(match.world.RunUntil([&] { return victim->isFrozen.get(); }, 2));
  double frozenAt = match.world.now();
  EXPECT_FALSE(victim->freezeWhenGrounded);
  EXPECT_FALSE(match.server.Avatar("player1")->isFrozen);

  // Pressed once while frozen and not again: the avatar must stay at its -6.6 start, and the run
  // seen after the thaw comes from this same press.
  match.two.In([&] { match.two.LocalAvatar()->MoveRightDown(); });
  match.world.Run(1.0);
  EXPECT_NEAR(match.Position("player2").x, -6.6f, 0.05f);
  ASSERT_TRUE(match.world.RunUntil([&] { return !victim->isFrozen.get(); }, 5));
  EXPECT_NEAR(match.world.now() - frozenAt, 5.0, 0.05);
  match.world.Run(0.5);
  EXPECT_GT(match.Position("player2").x, -6.4f);
}

TEST(AvatarControl, the_server_holds_the_freeze_power_to_its_cooldown) {
  Playing match(25);
  PlayerMovement* victim = match.server.Avatar("player2");
  match.one.In([&] { match.one.LocalAvatar()->FreezeOpponentButton(); });
  ASSERT_TRUE(match.world.RunUntil([&] { return victim->isFrozen.get(); }, 1));
  ASSERT_TRUE(match.world.RunUntil([&] { return !victim->isFrozen.get(); }, 6));
  // At most about 7 s have passed since the first press, well inside the 25 s cooldown, so this
  // one must have no effect.
  match.one.In([&] { match.one.LocalAvatar()->FreezeOpponentButton(); });
  match.world.Run(0.5);
  EXPECT_FALSE(victim->isFrozen);
}

}  // namespace
}  // namespace zelvaro::testing
