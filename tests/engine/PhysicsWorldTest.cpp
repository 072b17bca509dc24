/*
 * Steps a small physics world in fixed ticks and checks what it reports: trigger and collision
 * events, body motion, overlap and closest-point queries, and which geometry it refuses. The
 * fixture creates bodies and attaches colliders to them, then a test calls Step and drains the
 * queued events with TakeEvents. Draining matters, because events stay queued until taken and
 * would otherwise be mixed with those of a later step. Many expectations are exact positions or
 * event lists worked out from the step length, so changing a speed, size or step count means
 * redoing that arithmetic.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/PhysicsWorld.h"

namespace zelvaro::physics {
namespace {

// Fifty steps make one second, and the distances in the tests build on this: a body at 10 units
// per second moves 0.2 per step.
constexpr float kStep = 0.02f;

class PhysicsWorldTest : public ::testing::Test {
 protected:
  // Without gravity a body keeps the velocity it was given, so positions follow from speed times
  // steps. Tests that need gravity switch it on themselves.
  PhysicsWorldTest() : world_(WorldDefinition{.gravity = {0.0f, 0.0f}}) {}

  // The body has no collider yet, so it takes part in no overlap until Circle or Box attaches one.
  BodyId Body(BodyType type, Vector2 position, Vector2 velocity = {}) {
    BodyDefinition body;
    body.type = type;
    body.position = position;
    body.velocity = velocity;
    return world_.CreateBody(body);
  }

  // Calling value() takes for granted that the shape is accepted, so tests of refused geometry
  // call CreateCollider directly and look at ok().
  ColliderId Circle(BodyId body, float radius, bool trigger = false, int layer = 0) {
    ColliderDefinition collider;
    collider.shape = CircleShape{{}, radius};
    collider.isTrigger = trigger;
    collider.layer = layer;
    return world_.CreateCollider(body, collider).value();
  }

  // The size is the full width and height, not half of it: a size of 1 by 1 on a body at the
  // origin covers -0.5 to 0.5 on both axes.
  ColliderId Box(BodyId body, Vector2 size, bool trigger = false, int layer = 0) {
    ColliderDefinition collider;
    collider.shape = BoxShape{{}, size, 0.0f};
    collider.isTrigger = trigger;
    collider.layer = layer;
    return world_.CreateCollider(body, collider).value();
  }

  // Advances one step and keeps just the trigger phases. Events queued by a call made before the
  // step are returned too, so a test that wants the step's own events must drain the queue first.
  // Collision events taken along the way are dropped.
  std::vector<TriggerPhase> StepTriggers() {
    world_.Step(kStep);
    std::vector<TriggerPhase> phases;
    for (const TriggerEvent& event : world_.TakeEvents().triggers) phases.push_back(event.phase);
    return phases;
  }

  PhysicsWorld world_;
};

using Phases = std::vector<TriggerPhase>;
constexpr TriggerPhase kEnter = TriggerPhase::Enter;
constexpr TriggerPhase kStay = TriggerPhase::Stay;
constexpr TriggerPhase kExit = TriggerPhase::Exit;

// After n steps the ball is at x = -1 + 0.2n, so it is clearly inside for n = 3 to 7 and exactly
// at the edge for n = 2 and n = 8. Rounding decides whether the edge steps count: five touching
// steps give one Enter and four Stays, seven give six Stays. Hence a range for the stays instead
// of one number.
TEST_F(PhysicsWorldTest, BallCrossingATriggerReportsEnterThenOneStayPerStepThenExit) {
  const BodyId net = Body(BodyType::Static, {0.0f, 0.0f});
  Box(net, {1.0f, 1.0f}, true);
  const BodyId ball = Body(BodyType::Dynamic, {-1.0f, 0.0f}, {10.0f, 0.0f});
  Circle(ball, 0.1f);

  std::vector<Phases> steps;
  for (int i = 0; i < 25; ++i) steps.push_back(StepTriggers());

  // The ball (0.2 wide, moving 0.2 per step) touches [-0.6, 0.6] from x = -0.6 to x = 0.6.
  int enters = 0, stays = 0, exits = 0;
  for (const Phases& phases : steps) {
    ASSERT_LE(phases.size(), 1u) << "a pair reports at most once per step";
    for (TriggerPhase phase : phases) {
      enters += phase == kEnter;
      stays += phase == kStay;
      exits += phase == kExit;
    }
  }
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(exits, 1);
  EXPECT_GE(stays, 4);
  EXPECT_LE(stays, 7);
  // Skips the silent steps of the approach, so the order is checked as well as the counts: the
  // first thing reported must be the Enter.
  auto first = std::find_if(steps.begin(), steps.end(), [](auto& p) { return !p.empty(); });
  EXPECT_EQ(first->front(), kEnter);
}

// The trigger is created before the ball's collider and is expected as first in each Stay, so a
// listener can rely on a stable order within the pair.
TEST_F(PhysicsWorldTest, RestingOverlapStaysEveryStepWithTheFirstAndSecondCollidersInOrder) {
  const BodyId area = Body(BodyType::Static, {0.0f, 0.0f});
  const ColliderId trigger = Box(area, {2.0f, 2.0f}, true);
  const BodyId ball = Body(BodyType::Dynamic, {0.0f, 0.0f});
  const ColliderId solid = Circle(ball, 0.2f);

  EXPECT_EQ(StepTriggers(), Phases{kEnter});
  for (int i = 0; i < 5; ++i) {
    world_.Step(kStep);
    const auto events = world_.TakeEvents().triggers;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].phase, kStay);
    EXPECT_EQ(events[0].first, trigger);
    EXPECT_EQ(events[0].second, solid);
  }
  // The ids are passed in the opposite order to the events, which shows that Touching does not
  // depend on argument order.
  EXPECT_TRUE(world_.Touching(solid, trigger));
}

// One way of taking the ball out of the simulation. The callback is a plain function pointer, so
// the lambdas stored here cannot capture; they get the world and both ids as arguments and use the
// one they need.
struct RemovalCase {
  const char* name;
  void (*remove)(PhysicsWorld& world, BodyId ball, ColliderId collider);
};

class PhysicsRemovalTest : public PhysicsWorldTest,
                           public ::testing::WithParamInterface<RemovalCase> {};

// Each removal must raise the Exit itself, without waiting for a step, and must also forget the
// pair, so that the step afterwards does not report a second Exit.
TEST_P(PhysicsRemovalTest, LeavingTheSimulationExitsAtOnceAndOnlyOnce) {
  const BodyId area = Body(BodyType::Static, {0.0f, 0.0f});
  Box(area, {2.0f, 2.0f}, true);
  const BodyId ball = Body(BodyType::Dynamic, {0.0f, 0.0f});
  const ColliderId collider = Circle(ball, 0.2f);
  ASSERT_EQ(StepTriggers(), Phases{kEnter});

  GetParam().remove(world_, ball, collider);
  // Taken without stepping: the single event can come only from the removal call, since
  // StepTriggers had already drained the Enter.
  const auto events = world_.TakeEvents().triggers;
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].phase, kExit);
  EXPECT_EQ(StepTriggers(), Phases{});
}

// The last argument turns the case name into the test's suffix. GoogleTest accepts only letters,
// digits and underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Removals, PhysicsRemovalTest,
    ::testing::Values(
        RemovalCase{"ColliderDisabled",
                    [](PhysicsWorld& w, BodyId, ColliderId c) { w.SetEnabled(c, false); }},
        RemovalCase{"ColliderDestroyed",
                    [](PhysicsWorld& w, BodyId, ColliderId c) { w.DestroyCollider(c); }},
        RemovalCase{"BodyNotSimulated",
                    [](PhysicsWorld& w, BodyId b, ColliderId) { w.SetSimulated(b, false); }},
        RemovalCase{"BodyDestroyed",
                    [](PhysicsWorld& w, BodyId b, ColliderId) { w.DestroyBody(b); }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PhysicsWorldTest, ResumingSimulationEntersAgainOnTheNextStep) {
  const BodyId area = Body(BodyType::Static, {0.0f, 0.0f});
  Box(area, {2.0f, 2.0f}, true);
  const BodyId ball = Body(BodyType::Dynamic, {0.0f, 0.0f});
  Circle(ball, 0.2f);
  StepTriggers();
  world_.SetSimulated(ball, false);
  // Throws away the Exit raised by SetSimulated, which the following StepTriggers would otherwise
  // return.
  world_.TakeEvents();
  EXPECT_EQ(StepTriggers(), Phases{});
  world_.SetSimulated(ball, true);
  EXPECT_EQ(StepTriggers(), Phases{kEnter});
  EXPECT_EQ(StepTriggers(), Phases{kStay});
}

// A type change must not tear the pair down and build it again, which would show up as an Exit
// followed by an Enter although nothing moved.
TEST_F(PhysicsWorldTest, SwitchingBodyTypeKeepsAnOverlapAsStay) {
  const BodyId area = Body(BodyType::Static, {0.0f, 0.0f});
  Box(area, {2.0f, 2.0f}, true);
  const BodyId ball = Body(BodyType::Dynamic, {0.0f, 0.0f});
  Circle(ball, 0.2f);
  ASSERT_EQ(StepTriggers(), Phases{kEnter});

  for (BodyType type : {BodyType::Kinematic, BodyType::Dynamic, BodyType::Kinematic}) {
    world_.SetType(ball, type);
    // Checked before stepping, so the switch alone is shown to raise neither trigger nor collision
    // events.
    EXPECT_TRUE(world_.TakeEvents().Empty());
    EXPECT_EQ(StepTriggers(), Phases{kStay}) << static_cast<int>(type);
  }
  // Two static bodies never touch, so the pair ends.
  world_.SetType(ball, BodyType::Static);
  EXPECT_EQ(StepTriggers(), Phases{kExit});
  // The pair had ended while both bodies were static, so the same overlap now counts as new and
  // starts with an Enter.
  world_.SetType(ball, BodyType::Dynamic);
  EXPECT_EQ(StepTriggers(), Phases{kEnter});
}

// No dynamic body is involved: a kinematic trigger is enough to form a pair. The wall covers x
// from 0.2 to 0.4, inside the trigger's radius of 0.5, until SetPose puts it far away.
TEST_F(PhysicsWorldTest, KinematicTriggerFindsStaticAndKinematicColliders) {
  const BodyId reach = Body(BodyType::Kinematic, {0.0f, 0.0f});
  Circle(reach, 0.5f, true);
  const BodyId wall = Body(BodyType::Static, {0.3f, 0.0f});
  Box(wall, {0.2f, 0.2f});
  EXPECT_EQ(StepTriggers(), Phases{kEnter});
  EXPECT_EQ(StepTriggers(), Phases{kStay});
  world_.SetPose(wall, {5.0f, 0.0f}, 0.0f);
  EXPECT_EQ(StepTriggers(), Phases{kExit});

  const BodyId other = Body(BodyType::Kinematic, {-0.4f, 0.0f});
  Circle(other, 0.2f);
  EXPECT_EQ(StepTriggers(), Phases{kEnter});
  // At -50 units per second one step moves the body by 1, from x = -0.4 to -1.4. That is beyond
  // the 0.7 at which the two circles touch, so the Exit comes in that same step.
  world_.SetVelocity(other, {-50.0f, 0.0f});
  EXPECT_EQ(StepTriggers(), Phases{kExit});
  EXPECT_EQ(StepTriggers(), Phases{});
}

// The layer matrix decides which pairs report events, while overlap queries look only at the mask
// passed to them.
TEST_F(PhysicsWorldTest, LayerMatrixSilencesPairsAndQueriesFilterByMask) {
  world_.SetLayerCollision(3, 5, false);
  const BodyId area = Body(BodyType::Static, {0.0f, 0.0f});
  const ColliderId zone = Box(area, {2.0f, 2.0f}, true, 3);
  const BodyId ball = Body(BodyType::Dynamic, {0.0f, 0.0f});
  const ColliderId ballCollider = Circle(ball, 0.2f, false, 5);
  EXPECT_EQ(StepTriggers(), Phases{});
  // Set as 3 with 5 and read as 5 with 3: the matrix is symmetric.
  EXPECT_FALSE(world_.Layers().Collides(5, 3));

  world_.SetLayerCollision(3, 5, true);
  EXPECT_EQ(StepTriggers(), Phases{kEnter});
  // Moves the collider to another layer while it overlaps, then bars that layer from the zone's,
  // so a pair already reported has to end with an Exit.
  world_.SetLayer(ballCollider, 4);
  world_.SetLayerCollision(3, 4, false);
  EXPECT_EQ(StepTriggers(), Phases{kExit});

  using Ids = std::vector<ColliderId>;
  // The mask has one bit per layer, so 1u << 4 selects layer 4. The last argument says whether
  // triggers are included: with false the zone drops out below. Results are compared as ordered
  // lists, with the zone, created first, in front. Layers 3 and 4 no longer collide, yet ~0u still
  // finds both.
  EXPECT_EQ(world_.OverlapCircle({0.0f, 0.0f}, 0.1f, 1u << 4, true), Ids{ballCollider});
  EXPECT_EQ(world_.OverlapCircle({0.0f, 0.0f}, 0.1f, ~0u, true), (Ids{zone, ballCollider}));
  EXPECT_EQ(world_.OverlapCircle({0.0f, 0.0f}, 0.1f, ~0u, false), Ids{ballCollider});
  // This spot lies inside the zone, which reaches to 1.0, but well away from the ball of radius
  // 0.2, so just the mask of the zone's layer gives a hit.
  EXPECT_EQ(world_.OverlapCircle({0.9f, 0.9f}, 0.05f, 1u << 3, true), Ids{zone});
  EXPECT_EQ(world_.OverlapCircle({0.9f, 0.9f}, 0.05f, 1u << 4, true), Ids{});
  world_.SetSimulated(ball, false);
  EXPECT_EQ(world_.OverlapCircle({0.0f, 0.0f}, 0.1f, 1u << 4, true), Ids{});
}

TEST_F(PhysicsWorldTest, CollisionReportsRelativeVelocityFromFirstToSecondThenStaysAndExits) {
  const BodyId ground = Body(BodyType::Static, {0.0f, 0.0f});
  const ColliderId floor = Box(ground, {10.0f, 1.0f});
  const BodyId ball = Body(BodyType::Dynamic, {0.0f, 1.0f}, {0.0f, -6.0f});
  const ColliderId ballCollider = Circle(ball, 0.25f);

  std::vector<CollisionEvent> collisions;
  int steps = 0;
  // The ball falls 0.12 per step and touches when its centre is 0.25 above the floor's top at 0.5.
  // From y = 1 that takes the third step, where it would be at 0.64. The limit of 20 ends the loop
  // if no contact is ever reported.
  for (; steps < 20 && collisions.empty(); ++steps) {
    world_.Step(kStep);
    collisions = world_.TakeEvents().collisions;
  }
  ASSERT_EQ(collisions.size(), 1u);
  const CollisionEvent hit = collisions[0];
  EXPECT_EQ(hit.phase, ContactPhase::Enter);
  EXPECT_EQ(hit.first, floor);
  EXPECT_EQ(hit.second, ballCollider);
  EXPECT_NEAR(hit.relativeVelocity.x, 0.0f, 1e-4f);
  // The value is the second body's velocity minus the first's, here -6 - 0. It is the approach
  // speed before the contact is resolved, not what is left afterwards. The normal likewise points
  // from first to second, so up.
  EXPECT_NEAR(hit.relativeVelocity.y, -6.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
  EXPECT_NEAR(hit.point.y, 0.5f, 0.02f);

  // Gravity presses the ball onto the floor, so the contact lasts and each step reports one Stay.
  world_.SetGravity({0.0f, -9.81f});
  for (int i = 0; i < 5; ++i) {
    world_.Step(kStep);
    collisions = world_.TakeEvents().collisions;
    ASSERT_EQ(collisions.size(), 1u);
    EXPECT_EQ(collisions[0].phase, ContactPhase::Stay);
  }
  EXPECT_NEAR(collisions[0].relativeVelocity.y, 0.0f, 0.2f) << "resting: the current velocity";
  EXPECT_NEAR(collisions[0].normal.y, 1.0f, 1e-4f);
  // Sent up at 0.1 per step with gravity off, the ball leaves within the five steps. The exact
  // step is left open, so the test asks only that Exit comes last and once.
  world_.SetVelocity(ball, {0.0f, 5.0f});
  world_.SetGravity({});
  std::vector<ContactPhase> later;
  for (int i = 0; i < 5; ++i) {
    world_.Step(kStep);
    for (const auto& event : world_.TakeEvents().collisions) later.push_back(event.phase);
  }
  EXPECT_EQ(later.back(), ContactPhase::Exit);
  EXPECT_EQ(std::count(later.begin(), later.end(), ContactPhase::Exit), 1);
}

TEST_F(PhysicsWorldTest, ForceActsForOneStepAndImpulseAtOnce) {
  const BodyId ball = Body(BodyType::Dynamic, {0.0f, 0.0f});
  Circle(ball, 0.2f);
  world_.SetMass(ball, 2.0f);
  world_.AddForce(ball, {100.0f, 0.0f});
  world_.Step(kStep);
  // Force over mass times step: 100 / 2 * 0.02 = 1. The second step below must leave it at 1; a
  // force that stayed on would make it 2.
  EXPECT_NEAR(world_.Velocity(ball).x, 100.0f / 2.0f * kStep, 1e-5f);
  world_.Step(kStep);
  EXPECT_NEAR(world_.Velocity(ball).x, 1.0f, 1e-5f) << "the force is cleared after its step";
  world_.AddForce(ball, {0.0f, 4.0f}, ForceMode::Impulse);
  // Read without a step in between: the impulse changes the velocity at once by 4 / 2 = 2,
  // whatever the step length.
  EXPECT_NEAR(world_.Velocity(ball).y, 2.0f, 1e-5f);

  const BodyId mover = Body(BodyType::Kinematic, {0.0f, 5.0f});
  world_.AddForce(mover, {100.0f, 0.0f});
  world_.Step(kStep);
  EXPECT_EQ(world_.Velocity(mover), (Vector2{0.0f, 0.0f})) << "kinematic bodies ignore forces";
}

TEST_F(PhysicsWorldTest, KinematicBodyPushesDynamicBodyAndIgnoresGravity) {
  world_.SetGravity({0.0f, -9.81f});
  const BodyId pusher = Body(BodyType::Kinematic, {0.0f, 0.0f}, {2.0f, 0.0f});
  Box(pusher, {0.5f, 0.5f});
  const BodyId crate = Body(BodyType::Dynamic, {0.6f, 0.0f});
  Box(crate, {0.5f, 0.5f});
  // Without gravity of its own the crate stays level with the pusher instead of falling out of its
  // path.
  world_.SetGravityScale(crate, 0.0f);
  for (int i = 0; i < 50; ++i) world_.Step(kStep);
  // Fifty steps at 2 units per second end at x = 2, unslowed by the crate. With both half widths
  // 0.25 the crate's centre belongs at 2.5 or beyond; the limit of 2.45 leaves room for a slight
  // overlap in the solver.
  EXPECT_NEAR(world_.Position(pusher).x, 2.0f, 1e-4f);
  EXPECT_NEAR(world_.Position(pusher).y, 0.0f, 1e-6f);
  EXPECT_GT(world_.Position(crate).x, 2.45f);
  // A kinematic body reports a mass of zero, so callers must not divide by it.
  EXPECT_EQ(world_.Mass(pusher), 0.0f);
}

TEST_F(PhysicsWorldTest, BodyOutOfSimulationHoldsStillAndKeepsItsVelocity) {
  world_.SetGravity({0.0f, -9.81f});
  const BodyId ball = Body(BodyType::Dynamic, {0.0f, 0.0f}, {3.0f, 0.0f});
  Circle(ball, 0.2f);
  world_.SetSimulated(ball, false);
  for (int i = 0; i < 10; ++i) world_.Step(kStep);
  EXPECT_EQ(world_.Position(ball), (Vector2{0.0f, 0.0f}));
  EXPECT_EQ(world_.Velocity(ball), (Vector2{3.0f, 0.0f}));
  world_.SetSimulated(ball, true);
  world_.Step(kStep);
  // One step at the kept speed gives 3 * 0.02 = 0.06. The ten idle steps are not caught up.
  EXPECT_NEAR(world_.Position(ball).x, 0.06f, 1e-5f);
}

// The avatar ends at x = 0.25 and the ball begins at 0.5, so they do not touch and only the joint
// can carry the ball along at its starting offset of 0.6.
TEST_F(PhysicsWorldTest, FixedJointCarriesTheConnectedBodyUntilDestroyed) {
  const BodyId avatar = Body(BodyType::Dynamic, {0.0f, 0.0f}, {2.0f, 0.0f});
  Box(avatar, {0.5f, 1.0f});
  const BodyId ball = Body(BodyType::Dynamic, {0.6f, 0.0f});
  Circle(ball, 0.1f);
  const JointId joint = world_.CreateFixedJoint({.bodyA = ball, .connectedBody = avatar});
  ASSERT_TRUE(world_.IsAlive(joint));
  for (int i = 0; i < 25; ++i) world_.Step(kStep);
  EXPECT_NEAR(world_.Position(ball).x - world_.Position(avatar).x, 0.6f, 1e-3f);
  EXPECT_NEAR(world_.Velocity(ball).x, world_.Velocity(avatar).x, 1e-3f);

  world_.DestroyJoint(joint);
  EXPECT_FALSE(world_.IsAlive(joint));
  world_.SetVelocity(avatar, {-2.0f, 0.0f});
  for (int i = 0; i < 10; ++i) world_.Step(kStep);
  // In ten steps the avatar alone backs off by 0.4, so the gap grows from 0.6 to about 1.0 even if
  // the ball stood still.
  EXPECT_GT(world_.Position(ball).x - world_.Position(avatar).x, 0.8f);

  const JointId again = world_.CreateFixedJoint({.bodyA = ball, .connectedBody = avatar});
  world_.DestroyBody(avatar);
  EXPECT_FALSE(world_.IsAlive(again)) << "a joint dies with either of its bodies";
  // Stepping once more shows that the world copes after the body and its joint are gone.
  world_.Step(kStep);
}

TEST_F(PhysicsWorldTest, ClosestPointLiesOnTheOutlineOrIsThePointInside) {
  const BodyId body = Body(BodyType::Static, {1.0f, 0.0f});
  // The angle is in degrees. The box around (1, 0) then covers x from 0.5 to 1.5 and y from -1 to
  // 1, which gives the expected points below. No step is needed before asking.
  world_.SetPose(body, {1.0f, 0.0f}, 90.0f);
  const ColliderId box = Box(body, {2.0f, 1.0f});  // turned: 1 wide, 2 tall
  const ColliderId circle = Circle(Body(BodyType::Static, {-3.0f, 0.0f}), 0.5f);

  const Vector2 beside = world_.ClosestPoint(box, {3.0f, 0.5f});
  EXPECT_NEAR(beside.x, 1.5f, 1e-4f);
  EXPECT_NEAR(beside.y, 0.5f, 1e-4f);
  const Vector2 above = world_.ClosestPoint(box, {1.0f, 4.0f});
  EXPECT_NEAR(above.y, 1.0f, 1e-4f);
  // A point inside comes back exactly as passed in, hence the comparison without a tolerance.
  EXPECT_EQ(world_.ClosestPoint(box, {1.2f, 0.3f}), (Vector2{1.2f, 0.3f}));
  const Vector2 onCircle = world_.ClosestPoint(circle, {-3.0f, 2.0f});
  EXPECT_NEAR(onCircle.x, -3.0f, 1e-4f);
  EXPECT_NEAR(onCircle.y, 0.5f, 1e-4f);
}

TEST_F(PhysicsWorldTest, PolygonsMayBeConcaveAndBadGeometryIsRefused) {
  const BodyId body = Body(BodyType::Static, {0.0f, 0.0f});
  ColliderDefinition ell;
  ell.shape = PolygonShape{{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}};
  const ColliderId shape = world_.CreateCollider(body, ell).value();
  using Ids = std::vector<ColliderId>;
  EXPECT_EQ(world_.OverlapCircle({0.5f, 1.5f}, 0.1f, ~0u, true), Ids{shape});
  // The point (1.5, 1.5) lies on the edge of the convex hull but 0.5 away from the real outline,
  // so a collider that filled in the hull would be found here.
  EXPECT_EQ(world_.OverlapCircle({1.5f, 1.5f}, 0.1f, ~0u, true), Ids{}) << "the notch is empty";

  // One case per rule: a zero radius, a negative side, corners on one line, an outline that
  // crosses itself, and an edge of no length.
  const std::vector<Shape> bad = {
      CircleShape{{}, 0.0f},
      BoxShape{{}, {1.0f, -1.0f}, 0.0f},
      PolygonShape{{{0, 0}, {1, 0}, {2, 0}}},
      PolygonShape{{{0, 0}, {1, 1}, {1, 0}, {0, 1}}},
      EdgeShape{{{1, 1}, {1, 1}}},
  };
  for (const Shape& geometry : bad) {
    ColliderDefinition definition;
    definition.shape = geometry;
    EXPECT_FALSE(world_.CreateCollider(body, definition).ok()) << geometry.index();
  }
  ColliderDefinition wrongLayer;
  // Layers run from 0 to 31, so 32 is the first one refused. The default shape is valid, which
  // leaves the layer as the only cause.
  wrongLayer.layer = 32;
  EXPECT_FALSE(world_.CreateCollider(body, wrongLayer).ok());
}

// The lower ball meets the strip exactly at the point shared by its two segments, where a contact
// per segment could be reported twice. One Enter per ball is expected.
TEST_F(PhysicsWorldTest, EdgeStripStopsABallFromEitherSideAndReportsOneCollision) {
  const BodyId ground = Body(BodyType::Static, {0.0f, 0.0f});
  ColliderDefinition strip;
  strip.shape = EdgeShape{{{-2, 0}, {0, 0}, {2, 0}}};
  world_.CreateCollider(ground, strip).value();
  const BodyId below = Body(BodyType::Dynamic, {0.0f, -0.5f}, {0.0f, 5.0f});
  Circle(below, 0.2f);
  // The shift of 0.1 keeps the balls from touching each other through the strip: resting on both
  // sides, their centres are about 0.41 apart, just over the 0.4 of their radii, so no third
  // collision is counted.
  const BodyId above = Body(BodyType::Dynamic, {0.1f, 0.5f}, {0.0f, -5.0f});
  Circle(above, 0.2f);
  std::size_t collisions = 0;
  for (int i = 0; i < 20; ++i) {
    world_.Step(kStep);
    for (const auto& event : world_.TakeEvents().collisions) {
      collisions += event.phase == ContactPhase::Enter;
    }
  }
  // Unstopped, each ball would travel 2 units in these 20 steps and end far on the other side.
  EXPECT_LT(world_.Position(below).y, 0.0f);
  EXPECT_GT(world_.Position(above).y, 0.0f);
  EXPECT_EQ(collisions, 2u);
}

// Both bodies sit at the same place, so any shared state would show up as an event, a second query
// hit or a body lost with the other world. The default world has gravity pulling down, which tells
// the two apart by velocity.
TEST(PhysicsWorldsTest, TwoWorldsDoNotSeeEachOther) {
  PhysicsWorld first;
  PhysicsWorld second(WorldDefinition{.gravity = {0.0f, 0.0f}});
  const BodyId a = first.CreateBody({});
  const BodyId b = second.CreateBody({});
  ASSERT_TRUE(first.CreateCollider(a, {}).ok());
  ASSERT_TRUE(second.CreateCollider(b, {}).ok());
  first.Step(kStep);
  second.Step(kStep);
  EXPECT_LT(first.Velocity(a).y, 0.0f);
  EXPECT_EQ(second.Velocity(b).y, 0.0f);
  EXPECT_TRUE(first.TakeEvents().Empty());
  EXPECT_EQ(second.OverlapCircle({}, 0.1f, ~0u, true).size(), 1u);
  first.DestroyBody(a);
  EXPECT_TRUE(second.IsAlive(b));
}

}  // namespace
}  // namespace zelvaro::physics
