// The template numbers make a playable match: checked on the real physics world with the
// stadium, ball and avatar templates, without the rest of the engine.
#include "engine/physics/PhysicsWorld.h"
#include "match/rules/BallSpeedLimits.h"
#include "match/rules/KickForce.h"
#include "match/templates/AvatarDef.h"
#include "match/templates/BallDef.h"
#include "match/templates/MatchLayers.h"
#include "match/templates/StadiumLayout.h"

#include <gtest/gtest.h>

namespace zelvaro {
namespace {

// Seconds per physics step, fifty steps to the second: the loops below of 100 and 300 steps last 2
// s and 6 s.
constexpr float kStep = 0.02f;

// A physics world holding just the stadium, to which a test adds its ball and avatar. The order of
// the members matters: `world` takes its gravity from `stadium`, so `stadium` has to be declared,
// and therefore initialised, first.
struct Pitch {
  StadiumDef stadium = DefaultStadiumDef();
  physics::PhysicsWorld world{physics::WorldDefinition{.gravity = {0, stadium.gravity}}};
  // The colliders of the pieces tagged as nets, kept so that Step can recognise a goal among the
  // trigger events.
  physics::ColliderId leftNet, rightNet;

  Pitch() {
    physics::BodyDefinition fixed;
    fixed.type = physics::BodyType::Static;
    physics::BodyId body = world.CreateBody(fixed);
    // Every piece becomes a collider of the one static body; friction, bounce, trigger flag and
    // layer come from the piece itself.
    for (const StadiumPiece& piece : StadiumPieces(stadium, DefaultGoalDef())) {
      physics::PolygonShape shape{piece.outline};
      auto collider = world.CreateCollider(body, {.shape = shape,
                                                  .material = {piece.friction, piece.restitution},
                                                  .isTrigger = piece.isTrigger,
                                                  .layer = piece.layer});
      EXPECT_TRUE(collider) << piece.name << ": " << (collider ? "" : collider.error().message);
      if (piece.tag == "LeftNet") leftNet = collider.value();
      if (piece.tag == "RightNet") rightNet = collider.value();
    }
  }

  // Returns the collider and not the body because trigger events name colliders; BodyOf leads back
  // to the body where a test needs position or velocity.
  physics::ColliderId Ball(Vector2 position) {
    BallDef def = DefaultBallDef();
    physics::BodyDefinition ballBody;
    ballBody.position = position;
    ballBody.mass = def.mass;
    ballBody.linearDamping = def.linearDamping;
    ballBody.angularDamping = def.angularDamping;
    // Continuous collision checks the path between two steps, so a hard kick cannot carry the ball
    // past a thin piece from one step to the next.
    ballBody.continuous = true;
    physics::BodyId body = world.CreateBody(ballBody);
    return world
        .CreateCollider(body, {.shape = physics::CircleShape{{}, def.radius},
                               .material = {def.friction, def.restitution},
                               .layer = kBallLayer})
        .value();
  }

  physics::BodyId Avatar(Vector2 position) {
    AvatarDef def = DefaultAvatarDef();
    physics::BodyDefinition avatarBody;
    avatarBody.position = position;
    avatarBody.mass = def.mass;
    // Without this the avatar could tip over on contact, and its head and body offsets would no
    // longer stand above each other.
    avatarBody.freezeRotation = true;
    physics::BodyId body = world.CreateBody(avatarBody);
    physics::PhysicsMaterial material{def.friction, def.restitution};
    EXPECT_TRUE(world.CreateCollider(
        body, {.shape = physics::CircleShape{{0, def.headOffsetY}, def.headRadius},
               .material = material,
               .layer = kAvatarLayer}));
    // The box shape takes full width and height while the template holds halves, hence the
    // doubling.
    EXPECT_TRUE(world.CreateCollider(
        body, {.shape = physics::BoxShape{{0, def.bodyOffsetY},
                                          {2 * def.bodyHalfWidth, 2 * def.bodyHalfHeight}},
               .material = material,
               .layer = kAvatarLayer}));
    return body;
  }

  // One server physics step with the ball's speed limits; true when `net` reported the ball.
  bool Step(physics::ColliderId ball, physics::ColliderId net) {
    world.Step(kStep);
    physics::BodyId body = world.BodyOf(ball);
    // The limit is applied after the step, so it shapes the velocity the next step starts from; a
    // force added by a test goes through one step before it is limited.
    world.SetVelocity(body, rules::LimitBallVelocity(world.Velocity(body), 25, 11));
    for (const physics::TriggerEvent& event : world.TakeEvents().triggers) {
      // The world may report the two colliders in either order, so both are compared.
      bool pair = (event.first == ball && event.second == net) ||
                  (event.first == net && event.second == ball);
      // Enter alone counts: a ball that stays inside the net is not a second goal.
      if (pair && event.phase == physics::TriggerPhase::Enter) return true;
    }
    return false;
  }

  // Steps until the ball enters `net`; the seconds it took, or -1 within `limit` seconds.
  float SecondsToGoal(physics::ColliderId ball, physics::ColliderId net, float limit) {
    // The time is the step number times kStep, so the earliest goal reads 0.02 and any goal is
    // greater than 0, while a miss gives -1. That is why the tests can simply expect a value above
    // 0. A limit of 2 s allows about 100 steps.
    for (int step = 1; step * kStep <= limit; ++step) {
      if (Step(ball, net)) return step * kStep;
    }
    return -1;
  }
};

// The height of the centre of a ball lying on the ground: one radius above the ground's top.
float GroundBallY() {
  return DefaultStadiumDef().groundTop + DefaultBallDef().radius;
}

TEST(MatchPlay, a_high_kick_from_the_centre_spot_reaches_the_goal_within_two_seconds) {
  AvatarDef avatar = DefaultAvatarDef();
  Pitch pitch;
  physics::ColliderId ball = pitch.Ball({0, GroundBallY()});
  Vector2 force = rules::HighKickForce(KickBaseX(avatar, true), avatar.kickUpY, 0.65f);
  // The kick is given once, before the first step; from there on gravity, damping and contacts
  // alone decide whether the ball arrives.
  pitch.world.AddForce(pitch.world.BodyOf(ball), force);
  float seconds = pitch.SecondsToGoal(ball, pitch.leftNet, 2);
  EXPECT_GT(seconds, 0) << "side 1's kick towards smaller x should score in LeftNet";
}

TEST(MatchPlay, a_ground_kick_from_the_centre_spot_rolls_into_the_goal) {
  AvatarDef avatar = DefaultAvatarDef();
  Pitch pitch;
  physics::ColliderId ball = pitch.Ball({0, GroundBallY()});
  // The other value of the flag gives the opposite direction to the high kick above, so this ball
  // has to arrive in the right net.
  Vector2 force = rules::GroundKickForce(KickBaseX(avatar, false));
  pitch.world.AddForce(pitch.world.BodyOf(ball), force);
  EXPECT_GT(pitch.SecondsToGoal(ball, pitch.rightNet, 3), 0);
}

TEST(MatchPlay, a_ball_dropped_on_a_goal_roof_rolls_back_onto_the_pitch) {
  Pitch pitch;
  physics::ColliderId ball = pitch.Ball({9.5f, 2.0f});
  // Six seconds for the ball to fall, roll off and settle. The result of Step is ignored because
  // the test judges where the ball ends up.
  for (int step = 0; step < 300; ++step) pitch.Step(ball, pitch.rightNet);
  Vector2 position = pitch.world.Position(pitch.world.BodyOf(ball));
  // Both checks are needed: a ball stuck on the roof fails the height, and one lying on the ground
  // inside the goal fails the x.
  EXPECT_LT(position.x, DefaultGoalDef().mouthX);
  EXPECT_NEAR(position.y, GroundBallY(), 0.05f);
}

TEST(MatchPlay, a_jump_clears_a_ball_rolling_at_the_avatar) {
  AvatarDef def = DefaultAvatarDef();
  Pitch pitch;
  // The lower edge of the body box is at y + bodyOffsetY - bodyHalfHeight; solving for the edge to
  // touch groundTop gives this y. With an offset of 0 and a half height of 0.5 the avatar would
  // stand 0.5 above the ground.
  float standingY = pitch.stadium.groundTop - (def.bodyOffsetY - def.bodyHalfHeight);
  physics::BodyId avatar = pitch.Avatar({0, standingY});
  physics::ColliderId ball = pitch.Ball({-3, GroundBallY()});
  physics::BodyId ballBody = pitch.world.BodyOf(ball);
  pitch.world.SetVelocity(ballBody, {6, 0});
  bool jumped = false;
  for (int step = 0; step < 100; ++step) {
    float gap = pitch.world.Position(avatar).x - pitch.world.Position(ballBody).x;
    // At 6 units a second the ball closes the gap from 3 to 1.2 in about 0.3 s, and the avatar has
    // roughly 0.2 s left to rise before the centres meet. `jumped` keeps this to one jump; without
    // it the upward velocity would be set again on each later step, since the gap stays below 1.2
    // once the ball has passed.
    if (!jumped && gap < 1.2f) {
      pitch.world.SetVelocity(avatar, {0, def.jumpForce});
      jumped = true;
    }
    pitch.Step(ball, pitch.rightNet);
  }
  // The avatar stands at x = 0, so a ball it had blocked would still be on the negative side.
  EXPECT_GT(pitch.world.Position(ballBody).x, 1.0f) << "the ball passed under the jump";
  EXPECT_GT(pitch.world.Velocity(ballBody).x, 1.0f);  // still rolling on, never stopped
}

}  // namespace
}  // namespace zelvaro
