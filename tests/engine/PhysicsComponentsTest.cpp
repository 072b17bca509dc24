/*
 * Checks the 2D physics components against a running App: trigger and collision reports, body
 * types, forces, queries, layers, joints and collider shapes. The fixture opens a scope on its own
 * App and switches gravity off, and its helpers place objects and attach a Reports component that
 * logs what each one hears. Tests then step frames and compare logs, positions and velocities.
 * Reports of entering and staying come from physics steps, while leaving can also be reported at
 * once when an object drops out of the simulation. Physics2D calls act on the App in scope, so a
 * scope must be open around them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/FixedJoint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace zelvaro {
namespace {

// A frame of this length runs one physics step and a frame of twice the length runs two; the
// expected counts and distances below rely on that.
constexpr float kStep = 0.02f;

// Writes "Enter other", "Stay other", "Exit other", "Hit other" for every report it receives.
class Reports : public Behaviour {
 public:
  // The log is shared with the test, so it stays valid for whichever of the two lives longer.
  explicit Reports(std::shared_ptr<std::vector<std::string>> log) : log_(std::move(log)) {}
  void OnTriggerEnter2D(Collider2D& other) override { Add("Enter", other); }
  void OnTriggerStay2D(Collider2D& other) override { Add("Stay", other); }
  void OnTriggerExit2D(Collider2D& other) override { Add("Exit", other); }
  // Besides the log line, a copy of the report is kept so that its velocities and contacts can be
  // checked after the step.
  void OnCollisionEnter2D(const Collision2D& collision) override {
    Add("Hit", *collision.collider);
    hits.push_back(collision);
  }
  // Stays are collected without a log line, so a log of collisions holds just "Hit" and "Left"
  // lines and can be compared whole.
  void OnCollisionStay2D(const Collision2D& collision) override { stays.push_back(collision); }
  // Logged as "Left", which tells the end of a collision from the "Exit" of a trigger. An ended
  // collision has no contact points.
  void OnCollisionExit2D(const Collision2D& collision) override {
    Add("Left", *collision.collider);
    EXPECT_EQ(collision.contactCount, 0);
  }
  std::vector<Collision2D> hits;
  std::vector<Collision2D> stays;

 private:
  void Add(const char* what, Collider2D& other) {
    log_->push_back(std::string(what) + " " + other.gameObject().name);
  }
  std::shared_ptr<std::vector<std::string>> log_;
};

using Lines = std::vector<std::string>;

class PhysicsComponentsTest : public ::testing::Test {
 protected:
  // The scope is opened in the initialiser list, before SetGravity needs it. Tests about falling
  // or resting set their own gravity.
  PhysicsComponentsTest() : scope_(app_) { Physics2D::SetGravity({0, 0}); }

  GameObject* Object(const std::string& name, Vector2 at) {
    GameObject* object = GameObject::Create(name);
    // The position is set before the caller adds a body or collider, so these start out in the
    // right place.
    object->transform().SetPosition(Vector3(at.x, at.y, 0));
    return object;
  }
  // A dynamic ball with a solid circle.
  GameObject* Ball(const std::string& name, Vector2 at, Vector2 velocity = {}) {
    GameObject* ball = Object(name, at);
    ball->AddComponent<Rigidbody2D>()->SetVelocity(velocity);
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.2f);
    return ball;
  }
  // A static trigger box (no Rigidbody2D).
  GameObject* Area(const std::string& name, Vector2 at, Vector2 size) {
    GameObject* area = Object(name, at);
    auto* box = area->AddComponent<BoxCollider2D>();
    box->SetSize(size);
    box->SetTrigger(true);
    return area;
  }
  Reports* Listen(GameObject* object, std::shared_ptr<Lines> log) {
    return object->AddComponent<Reports>(std::move(log));
  }
  // Returns what the given log received during one frame. Other logs are not cleared and go on
  // growing.
  Lines Frame(const std::shared_ptr<Lines>& log, float seconds = kStep) {
    log->clear();
    app_.Step(seconds);
    return *log;
  }

  App app_;
  App::Scope scope_;
};

TEST_F(PhysicsComponentsTest, BothObjectsHearEnterThenOneStayPerStepThenExit) {
  auto netLog = std::make_shared<Lines>();
  auto ballLog = std::make_shared<Lines>();
  Listen(Area("LeftNet", {0, 0}, {1, 1}), netLog);
  Listen(Ball("ball", {-0.8f, 0}, {5, 0}), ballLog);  // touches from x = -0.7 to x = 0.7

  std::vector<Lines> frames;
  // The ball moves 5 * 0.02 = 0.1 per step. The first step brings it to x = -0.7, where it just
  // reaches the edge without a report, the second reports Enter and the third Stay.
  for (int i = 0; i < 3; ++i) frames.push_back(Frame(netLog));
  EXPECT_EQ(frames, (std::vector<Lines>{{}, {"Enter ball"}, {"Stay ball"}}));
  // Two physics steps in one frame: two stays, not one per frame.
  EXPECT_EQ(Frame(netLog, 2 * kStep), (Lines{"Stay ball", "Stay ball"}));
  Lines rest;
  // The ball is at about x = -0.3 by now; 15 more steps take it to 1.2, well past the far edge at
  // 0.7.
  for (int i = 0; i < 15; ++i) {
    for (const std::string& line : Frame(netLog)) rest.push_back(line);
  }
  ASSERT_FALSE(rest.empty());
  EXPECT_EQ(rest.back(), "Exit ball");
  // Every line but the last must be a Stay, which rules out a second Enter and anything after the
  // Exit.
  EXPECT_EQ(std::count(rest.begin(), rest.end(), "Stay ball"),
            static_cast<long>(rest.size()) - 1);
  // ballLog is never cleared, so it covers the whole passage.
  EXPECT_EQ(std::count(ballLog->begin(), ballLog->end(), "Enter LeftNet"), 1);
  EXPECT_EQ(std::count(ballLog->begin(), ballLog->end(), "Exit LeftNet"), 1);
}

// One way for a ball to drop out of the simulation. The name becomes part of the test's name, and
// leave is a plain function pointer, so its lambdas cannot capture anything.
struct Leaving {
  const char* name;
  void (*leave)(GameObject& ball);
  bool waitForFrame;  // destruction happens at the end of the frame
};

class PhysicsLeavingTest : public PhysicsComponentsTest,
                           public ::testing::WithParamInterface<Leaving> {};

TEST_P(PhysicsLeavingTest, TheAreaHearsExitWhenTheBallLeavesTheSimulation) {
  auto netLog = std::make_shared<Lines>();
  Listen(Area("RightNet", {0, 0}, {2, 2}), netLog);
  // The ball rests in the middle of the area, so an Exit can only come from the leave call.
  GameObject* ball = Ball("ball", {0, 0});
  EXPECT_EQ(Frame(netLog), Lines{"Enter ball"});

  netLog->clear();
  GetParam().leave(*ball);
  if (GetParam().waitForFrame) {
    // A requested destruction has not happened yet, so the area must not have heard anything.
    EXPECT_EQ(*netLog, Lines{});
    app_.Step(0.001f);  // no physics step in this frame
  }
  EXPECT_EQ(*netLog, Lines{"Exit ball"});
  // The next physics step must not report the same Exit again.
  EXPECT_EQ(Frame(netLog), Lines{});
}

// The last argument builds test names from the name fields, which therefore have to be unique and
// made of characters that GoogleTest accepts in a name.
INSTANTIATE_TEST_SUITE_P(
    Ways, PhysicsLeavingTest,
    ::testing::Values(
        Leaving{"Deactivated", [](GameObject& b) { b.SetActive(false); }, false},
        Leaving{"ColliderDisabled",
                [](GameObject& b) { b.GetComponent<Collider2D>()->SetEnabled(false); }, false},
        Leaving{"NotSimulated",
                [](GameObject& b) { b.GetComponent<Rigidbody2D>()->SetSimulated(false); }, false},
        Leaving{"BodyDisabled",
                [](GameObject& b) { b.GetComponent<Rigidbody2D>()->SetEnabled(false); }, false},
        Leaving{"Destroyed", [](GameObject& b) { Destroy(&b); }, true},
        Leaving{"ColliderDestroyed", [](GameObject& b) { Destroy(b.GetComponent<Collider2D>()); },
                true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PhysicsComponentsTest, ComingBackEntersAgainOnTheNextStep) {
  auto netLog = std::make_shared<Lines>();
  Listen(Area("LeftNet", {0, 0}, {2, 2}), netLog);
  GameObject* ball = Ball("ball", {0, 0});
  Frame(netLog);
  netLog->clear();
  // Switching off reports the Exit at once, while switching on reports nothing until a physics
  // step finds the overlap again.
  ball->SetActive(false);
  ball->SetActive(true);
  EXPECT_EQ(*netLog, Lines{"Exit ball"});
  EXPECT_EQ(Frame(netLog), Lines{"Enter ball"});
  ball->GetComponent<Rigidbody2D>()->SetSimulated(false);
  // The Exit was already logged by SetSimulated, and Frame clears it before stepping; the empty
  // result shows that the step adds nothing for a frozen body.
  EXPECT_EQ(Frame(netLog), Lines{});
  ball->GetComponent<Rigidbody2D>()->SetSimulated(true);
  EXPECT_EQ(Frame(netLog), Lines{"Enter ball"});
}

// Freezes its body when it enters anything, as the ball does when it scores.
class FreezeOnEnter : public Behaviour {
 public:
  // This takes the body out of the simulation while the Enter is still being reported, possibly
  // before the other object has heard it.
  void OnTriggerEnter2D(Collider2D&) override { GetComponent<Rigidbody2D>()->SetSimulated(false); }
};

TEST(PhysicsOrderTest, NoOneHearsEnterAfterTheExitItCaused) {
  // Reports go to the older collider's object first; try the ball as the older and the younger.
  for (bool netFirst : {true, false}) {
    // Creation order decides who hears first, so each order gets an App of its own.
    App app;
    App::Scope scope(app);
    auto netLog = std::make_shared<Lines>();
    auto makeNet = [&] {
      GameObject* net = GameObject::Create("net");
      auto* box = net->AddComponent<BoxCollider2D>();
      box->SetTrigger(true);
      net->AddComponent<Reports>(netLog);
    };
    if (netFirst) makeNet();
    GameObject* ball = GameObject::Create("ball");
    // This test does not use the fixture, so gravity has not been switched off for it.
    ball->AddComponent<Rigidbody2D>()->SetGravityScale(0);
    ball->AddComponent<CircleCollider2D>();
    ball->AddComponent<FreezeOnEnter>();
    if (!netFirst) makeNet();
    app.Step(kStep);
    ASSERT_FALSE(netLog->empty());
    // Whatever the order, the net's last word must be the Exit; an Enter after it would leave the
    // net counting a ball that has gone. The check below accepts a net that heard no Enter.
    EXPECT_EQ(netLog->back(), "Exit ball") << netFirst;
    EXPECT_LE(std::count(netLog->begin(), netLog->end(), "Enter ball"), 1);
  }
}

TEST_F(PhysicsComponentsTest, ChildCollidersArePartsOfTheParentBodyAndReportToBoth) {
  auto avatarLog = std::make_shared<Lines>();
  auto headLog = std::make_shared<Lines>();
  GameObject* avatar = Object("player1", {0, 0});
  auto* body = avatar->AddComponent<Rigidbody2D>();
  avatar->AddComponent<BoxCollider2D>()->SetSize({0.5f, 1.0f});
  // The head has no Rigidbody2D of its own, so its collider belongs to the body of its parent.
  GameObject* head = GameObject::Create("headpl1", avatar);
  head->transform().localPosition = Vector3(0, 1, 0);
  auto* headArea = head->AddComponent<CircleCollider2D>();
  headArea->SetTrigger(true);
  headArea->SetRadius(0.4f);
  Listen(avatar, avatarLog);
  Listen(head, headLog);
  // The ball reaches down to y = 1.1. The head's circle reaches up to 1.4 but the avatar's box
  // only to 0.5, so the Enter in the avatar's log can only come from the head.
  Ball("ball", {0, 1.3f});

  EXPECT_EQ(headArea->attachedRigidbody(), body);
  EXPECT_EQ(Frame(headLog), Lines{"Enter ball"});
  EXPECT_EQ(*avatarLog, Lines{"Enter ball"}) << "the body's object hears its parts";

  body->SetVelocity({1, 0});
  // 50 steps of 0.02 s make one second, so a speed of 1 carries the head to x = 1. That is more
  // than the 0.6 at which the two circles touch, hence the Exit.
  for (int i = 0; i < 50; ++i) app_.Step(kStep);
  EXPECT_NEAR(head->transform().position().x, 1.0f, 1e-3f) << "the child moves with the body";
  EXPECT_EQ(headLog->back(), "Exit ball");
}

TEST_F(PhysicsComponentsTest, CollisionEnterCarriesTheOtherMinusThisVelocity) {
  Physics2D::SetGravity({0, -9.81f});
  auto groundLog = std::make_shared<Lines>();
  auto ballLog = std::make_shared<Lines>();
  GameObject* ground = Object("ground", {0, 0});
  ground->AddComponent<BoxCollider2D>()->SetSize({10, 1});
  Reports* groundReports = Listen(ground, groundLog);
  GameObject* ball = Ball("ball", {0, 1.0f}, {0, -4});
  Reports* ballReports = Listen(ball, ballLog);

  // The ball's lower edge is 0.3 above the ground's top, which takes about four steps to cross;
  // the rest of the 30 steps give the stays counted below.
  for (int i = 0; i < 30; ++i) app_.Step(kStep);
  ASSERT_EQ(*ballLog, Lines{"Hit ground"});
  ASSERT_EQ(*groundLog, Lines{"Hit ball"});
  const Collision2D& seenByBall = ballReports->hits[0];
  const Collision2D& seenByGround = groundReports->hits[0];
  // Other minus own: the ground's 0 minus the ball's -4, which gravity has made a little faster,
  // gives slightly more than 4. The value is the speed before the contact stopped the ball.
  EXPECT_GT(seenByBall.relativeVelocity.y, 4.0f);  // the ground rises towards the ball
  EXPECT_EQ(seenByGround.relativeVelocity, -seenByBall.relativeVelocity);
  // The ground has a collider but no Rigidbody2D, so there is no body to report.
  EXPECT_EQ(seenByBall.rigidbody, nullptr);
  EXPECT_EQ(seenByGround.rigidbody, ball->GetComponent<Rigidbody2D>());
  EXPECT_EQ(seenByBall.gameObject, ground);
  // In a report, collider is the one that was hit and otherCollider is the receiver's own.
  EXPECT_EQ(seenByBall.otherCollider, ball->GetComponent<Collider2D>());
  EXPECT_EQ(seenByBall.contactCount, 1);
  EXPECT_NEAR(seenByBall.contacts[0].y, 0.5f, 0.02f);
  EXPECT_NEAR(ball->transform().position().y, 0.7f, 0.02f) << "it rests on the ground";
  EXPECT_GE(ballReports->stays.size(), 20u) << "one Stay per step while resting";
  EXPECT_NEAR(ballReports->stays.back().relativeVelocity.y, 0.0f, 0.3f);
  EXPECT_EQ(ballReports->stays.size(), groundReports->stays.size());

  // Deactivating the ball ends the contact at once, and only the object that is still active is
  // told.
  ball->SetActive(false);
  EXPECT_EQ(*ballLog, Lines{"Hit ground"}) << "the inactive object hears nothing";
  EXPECT_EQ(*groundLog, (Lines{"Hit ball", "Left ball"}));
}

TEST_F(PhysicsComponentsTest, KinematicBodiesFollowTheirVelocityPushAndIgnoreForcesAndGravity) {
  Physics2D::SetGravity({0, -9.81f});
  GameObject* pusher = Object("pusher", {0, 0});
  auto* pusherBody = pusher->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
  pusher->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
  pusherBody->SetVelocity({2, 0});
  // A kinematic body takes its motion from its velocity alone: in one second it goes from 0 to 2
  // in x and stays at y = 0, whatever the force and gravity.
  pusherBody->AddForce({1000, 0});
  GameObject* crate = Object("crate", {0.6f, 0});
  auto* crateBody = crate->AddComponent<Rigidbody2D>();
  crateBody->SetGravityScale(0);
  crate->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
  auto* wall = Object("wall", {0, -3})->AddComponent<Rigidbody2D>(RigidbodyType2D::Static);
  wall->SetVelocity({5, 0});

  for (int i = 0; i < 50; ++i) app_.Step(kStep);
  EXPECT_NEAR(pusher->transform().position().x, 2.0f, 1e-3f);
  EXPECT_NEAR(pusher->transform().position().y, 0.0f, 1e-6f);
  // Two half widths of 0.25 keep the centres at least 0.5 apart, so with the pusher at x = 2 the
  // crate is near 2.5 or beyond; 2.45 leaves room for a slight overlap.
  EXPECT_GT(crate->transform().position().x, 2.45f);
  EXPECT_EQ(wall->transform().position().x, 0.0f);
  EXPECT_EQ(pusherBody->mass(), 0.0f);

  crateBody->SetBodyType(RigidbodyType2D::Kinematic);
  crateBody->SetVelocity({});
  const float x = crate->transform().position().x;
  pusherBody->SetVelocity({});
  for (int i = 0; i < 10; ++i) app_.Step(kStep);
  // Compared exactly: a kinematic crate without velocity is not moved at all, even right beside
  // the pusher.
  EXPECT_EQ(crate->transform().position().x, x);
  EXPECT_EQ(crateBody->bodyType(), RigidbodyType2D::Kinematic);
}

TEST_F(PhysicsComponentsTest, SimulationOffFreezesTheBodyAndHidesItFromQueries) {
  Physics2D::SetGravity({0, -9.81f});
  GameObject* ball = Ball("ball", {0, 0}, {1, 0});
  auto* body = ball->GetComponent<Rigidbody2D>();
  body->SetSimulated(false);
  for (int i = 0; i < 10; ++i) app_.Step(kStep);
  EXPECT_EQ(ball->transform().position(), Vector3(0, 0, 0));
  // Freezing keeps the velocity, and gravity does not build up in it meanwhile.
  EXPECT_EQ(body->velocity(), Vector2(1, 0));
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.1f), nullptr);
  body->SetPosition({2, 2});  // put back while frozen, as after a goal
  EXPECT_EQ(ball->transform().position(), Vector3(2, 2, 0));

  body->SetSimulated(true);
  app_.Step(kStep);
  // The kept velocity continues from the new place: 2 + 1 * 0.02 = 2.02.
  EXPECT_NEAR(ball->transform().position().x, 2.02f, 1e-4f);
  EXPECT_LT(ball->transform().position().y, 2.0f);
  EXPECT_EQ(Physics2D::OverlapCircle(body->position(), 0.1f), ball->GetComponent<Collider2D>());
}

TEST_F(PhysicsComponentsTest, AForceActsOverTheNextStepOnly) {
  GameObject* ball = Ball("ball", {0, 0});
  auto* body = ball->GetComponent<Rigidbody2D>();
  body->SetMass(0.5f);
  body->SetVelocity({});
  body->AddForce({10, 5});
  EXPECT_EQ(body->velocity(), Vector2(0, 0)) << "a force changes nothing before the step";
  app_.Step(kStep);
  // Change of velocity is force / mass * time: 10 / 0.5 * 0.02 = 0.4 in x and 5 / 0.5 * 0.02 = 0.2
  // in y.
  const Vector2 expected{10 / 0.5f * kStep, 5 / 0.5f * kStep};
  EXPECT_NEAR(body->velocity().x, expected.x, 1e-5f);
  EXPECT_NEAR(body->velocity().y, expected.y, 1e-5f);
  // The force is used up by the first step, so a second step leaves the velocity as it was.
  app_.Step(kStep);
  EXPECT_NEAR(body->velocity().x, expected.x, 1e-5f);
  // An impulse acts at once, without a step, and ignores time: 1 / 0.5 = 2.
  body->AddForce({0, 1}, ForceMode2D::Impulse);
  EXPECT_NEAR(body->velocity().y, expected.y + 2.0f, 1e-5f);
}

TEST_F(PhysicsComponentsTest, TransformMovedByCodeMovesTheBodyAndKeepsItsVelocity) {
  GameObject* ball = Ball("ball", {0, 0}, {1, 0});
  app_.Step(kStep);
  // The body takes over the new position at the next step and then moves on with its old velocity,
  // so x ends at 5 + 0.02.
  ball->transform().SetPosition(Vector3(5, 5, 3));
  app_.Step(kStep);
  EXPECT_NEAR(ball->GetComponent<Rigidbody2D>()->position().x, 5.02f, 1e-4f);
  EXPECT_NEAR(ball->transform().position().y, 5.0f, 1e-5f);
  EXPECT_EQ(ball->transform().position().z, 3.0f) << "depth is the drawing's, not the body's";

  ball->transform().SetRotation(90);
  app_.Step(kStep);
  EXPECT_NEAR(ball->GetComponent<Rigidbody2D>()->rotation(), 90.0f, 1e-3f);
}

TEST_F(PhysicsComponentsTest, OverlapCircleFiltersByLayerAndTriggersInCreationOrder) {
  GameObject* ground = Object("ground", {0, 0});
  ground->layer = 8;
  auto* groundBox = ground->AddComponent<BoxCollider2D>();
  groundBox->SetSize({4, 1});
  GameObject* zone = Area("zone", {0, 0}, {1, 1});
  zone->layer = 9;
  GameObject* hidden = Area("hidden", {0, 0}, {1, 1});
  hidden->SetActive(false);
  auto* zoneBox = zone->GetComponent<Collider2D>();

  // The last argument is a bit mask of layers, so 1 << 8 lets through layer 8 only.
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.1f, 1 << 8), groundBox);
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.1f, 1 << 9), zoneBox);
  // The ground reaches x = 2 and covers this point, but the mask leaves only the zone, which ends
  // at 0.5.
  EXPECT_EQ(Physics2D::OverlapCircle({1.5f, 0}, 0.1f, 1 << 9), nullptr);
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0.45f}, 0.1f, 1 << 10), nullptr);
  // Without a mask both colliders are found, the older first; hidden is missing because it is
  // inactive.
  EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 0.1f),
            (std::vector<Collider2D*>{groundBox, zoneBox}));
  Physics2D::SetQueriesHitTriggers(false);
  EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 0.1f), std::vector<Collider2D*>{groundBox});
  Physics2D::SetQueriesHitTriggers(true);

  // A new layer counts for the next query, with no step in between.
  ground->layer = 10;
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.1f, 1 << 8), nullptr);
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.1f, 1 << 10), groundBox);
}

TEST_F(PhysicsComponentsTest, IgnoredLayerPairsPassThroughEachOther) {
  Physics2D::SetGravity({0, -9.81f});
  GameObject* ground = Object("ground", {0, 0});
  ground->layer = 9;
  ground->AddComponent<BoxCollider2D>()->SetSize({10, 1});
  GameObject* ghost = Object("ghost", {0, 1});
  ghost->layer = 8;
  ghost->AddComponent<Rigidbody2D>();
  ghost->AddComponent<CircleCollider2D>()->SetRadius(0.2f);
  // The setting belongs to the pair, so it reads the same with the layers swapped.
  Physics2D::IgnoreLayerCollision(8, 9);
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(9, 8));
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(8, 8));
  for (int i = 0; i < 50; ++i) app_.Step(kStep);
  // On solid ground the ghost would rest at y = 0.7; a second of free fall takes it to about -4
  // instead.
  EXPECT_LT(ghost->transform().position().y, -1.0f);
}

TEST_F(PhysicsComponentsTest, FixedJointCarriesTheBallUntilItIsDestroyed) {
  GameObject* avatar = Object("player1", {0, 0});
  auto* avatarBody = avatar->AddComponent<Rigidbody2D>();
  avatar->AddComponent<BoxCollider2D>()->SetSize({0.5f, 1});
  GameObject* ball = Ball("ball", {0.5f, 0});
  auto* joint = ball->AddComponent<FixedJoint2D>();
  joint->SetEnableCollision(true);
  joint->SetConnectedBody(avatarBody);
  ASSERT_TRUE(joint->connected());

  avatarBody->SetVelocity({-3, 0});
  for (int i = 0; i < 25; ++i) app_.Step(kStep);
  // The joint keeps the distance the two had when they were connected. Velocities are compared
  // with each other and not with -3, because the avatar also has to pull the ball along.
  EXPECT_NEAR(ball->transform().position().x - avatar->transform().position().x, 0.5f, 1e-3f);
  EXPECT_NEAR(ball->GetComponent<Rigidbody2D>()->velocity().x, avatarBody->velocity().x, 1e-3f);

  Destroy(joint);
  // The joint holds until this frame has ended, so the ball is sent the other way only afterwards.
  app_.Step(kStep);
  ball->GetComponent<Rigidbody2D>()->SetVelocity({3, 0});
  for (int i = 0; i < 10; ++i) app_.Step(kStep);
  EXPECT_GT(ball->transform().position().x - avatar->transform().position().x, 1.0f);

  auto* again = ball->AddComponent<FixedJoint2D>();
  again->SetConnectedBody(avatarBody);
  // The joint sits on the ball, so it survives the avatar and has to let go of the vanished body.
  Destroy(avatar);
  app_.Step(kStep);
  EXPECT_EQ(again->connectedBody(), nullptr) << "the connected body is gone";
  EXPECT_FALSE(again->connected());
}

TEST_F(PhysicsComponentsTest, ABodyAddedLaterTakesTheCollidersAndGivesThemBackWhenDestroyed) {
  Physics2D::SetGravity({0, -9.81f});
  GameObject* crate = Object("crate", {0, 0});
  auto* box = crate->AddComponent<BoxCollider2D>();
  EXPECT_EQ(box->attachedRigidbody(), nullptr);
  for (int i = 0; i < 5; ++i) app_.Step(kStep);
  EXPECT_EQ(crate->transform().position().y, 0.0f) << "a collider alone is static";

  auto* body = crate->AddComponent<Rigidbody2D>();
  // A new body takes over the colliders already on its object at once, with no step needed.
  EXPECT_EQ(box->attachedRigidbody(), body);
  for (int i = 0; i < 5; ++i) app_.Step(kStep);
  EXPECT_LT(crate->transform().position().y, 0.0f);

  Destroy(body);
  app_.Step(kStep);
  // Read after the frame in which the body was destroyed, since the crate could still fall during
  // it. From here on the height must not change at all.
  const float y = crate->transform().position().y;
  for (int i = 0; i < 5; ++i) app_.Step(kStep);
  EXPECT_EQ(crate->transform().position().y, y);
  EXPECT_EQ(box->attachedRigidbody(), nullptr);
  // The collider is still part of the world and can be found where the crate stopped.
  EXPECT_NE(Physics2D::OverlapCircle({0, y}, 0.1f), nullptr);
}

TEST_F(PhysicsComponentsTest, CollidersTakeTheObjectsScaleOffsetAndPose) {
  GameObject* post = Object("post", {2, 0});
  post->transform().localScale = Vector3(2, 3, 1);
  post->transform().SetRotation(90);
  auto* box = post->AddComponent<BoxCollider2D>();
  box->SetOffset({0.5f, 0});  // scaled: 1 along the object's x, which points up
  // 2 × 3 box (1 × 1 scaled) turned to 3 wide, 2 tall, centred at (2, 1).
  EXPECT_NEAR(box->ClosestPoint({10, 1}).x, 3.5f, 1e-4f);
  EXPECT_NEAR(box->ClosestPoint({2, 10}).y, 2.0f, 1e-4f);
  // A point inside the collider is its own closest point.
  EXPECT_EQ(box->ClosestPoint({2.1f, 1.2f}), Vector2(2.1f, 1.2f));

  GameObject* rim = Object("rim", {0, -2});
  auto* edge = rim->AddComponent<EdgeCollider2D>();
  edge->SetPoints({{-1, 0}, {0, 1}, {1, 0}});
  // The middle point is 1 above the rim's position at y = -2, so the peak lies at -1.
  EXPECT_NEAR(edge->ClosestPoint({0, 5}).y, -1.0f, 1e-4f);
  auto* roof = Object("roof", {0, 4})->AddComponent<PolygonCollider2D>();
  // The polygon was given no points, and its default shape reaches 0.5 below its centre at y = 4.
  EXPECT_NEAR(roof->ClosestPoint({0, 0}).y, 3.5f, 1e-4f);
}

TEST_F(PhysicsComponentsTest, UnusableGeometryIsLeftOutWithAWarning) {
  LogCapture log;
  auto* polygon = Object("bowtie", {0, 0})->AddComponent<PolygonCollider2D>();
  // In this order the sides from (0, 0) to (1, 1) and from (1, 0) to (0, 1) cross at (0.5, 0.5),
  // so the outline is not a usable polygon.
  polygon->SetPoints({{0, 0}, {1, 1}, {1, 0}, {0, 1}});
  EXPECT_TRUE(log.Contains("[Physics] collider of 'bowtie' left out of the simulation"));
  EXPECT_FALSE(polygon->simulatedNow());
  EXPECT_EQ(Physics2D::OverlapCircle({0.5f, 0.2f}, 0.1f), nullptr);
  // A plain triangle brings the collider back into the simulation at once.
  polygon->SetPoints({{0, 0}, {1, 0}, {1, 1}});
  EXPECT_TRUE(polygon->simulatedNow());
}

TEST(PhysicsAppsTest, EachAppHasItsOwnWorld) {
  AppSettings serverSettings;
  serverSettings.name = "server";
  AppSettings clientSettings;
  clientSettings.name = "client1";
  App server(serverSettings);
  App client(clientSettings);
  GameObject* serverBall;
  GameObject* clientBall;
  {
    App::Scope scope(server);
    serverBall = GameObject::Create("ball");
    serverBall->AddComponent<Rigidbody2D>();
    serverBall->AddComponent<CircleCollider2D>();
  }
  {
    App::Scope scope(client);
    // Applies to the client's world only; the server keeps the gravity it started with.
    Physics2D::SetGravity({0, 0});
    clientBall = GameObject::Create("ball");
    clientBall->transform().SetPosition(Vector3(5, 0, 0));
    clientBall->AddComponent<Rigidbody2D>();
    clientBall->AddComponent<CircleCollider2D>();
  }
  // Step needs no open scope, and the two Apps advance independently.
  for (int i = 0; i < 10; ++i) server.Step(kStep);
  client.Step(kStep);
  EXPECT_LT(serverBall->transform().position().y, -0.1f);
  EXPECT_EQ(clientBall->transform().position().y, 0.0f);
  {
    App::Scope scope(server);
    // The same point is queried in both worlds: the server must not see the client's ball at x =
    // 5, while the client, asked last, must find it.
    EXPECT_EQ(Physics2D::OverlapCircle({5, 0}, 0.1f), nullptr);
    EXPECT_NE(Physics2D::gravity().y, 0.0f);
  }
  App::Scope scope(client);
  EXPECT_EQ(Physics2D::OverlapCircle({5, 0}, 0.1f), clientBall->GetComponent<Collider2D>());
}

}  // namespace
}  // namespace zelvaro
