/*
 * Advances the world by one step and turns what Box2D finds into events. While the solver runs,
 * its callbacks pass begun and ended contacts to the tracker. A second pass then adds trigger
 * overlaps between a kinematic body and another non-dynamic one. Last, the tracker writes the
 * step's events and LabelEvents completes them, so both sources must have reported before
 * FinishStep.
 */
#include "engine/physics/WorldState.h"

namespace zelvaro::physics {

namespace {

// Box2D's normal points from fixture A to B, so here it runs from first to second. The velocity is
// second minus first: (1,0) against (3,0) gives (-2,0). It is read before the solver answers this
// contact, and LabelEvents keeps it for Enter.
CollisionEvent DescribeCollision(b2Contact* contact, ColliderId first, ColliderId second) {
  b2WorldManifold manifold;
  contact->GetWorldManifold(&manifold);
  const b2Body* bodyA = contact->GetFixtureA()->GetBody();
  const b2Body* bodyB = contact->GetFixtureB()->GetBody();
  CollisionEvent event;
  event.first = first;
  event.second = second;
  event.normal = FromB2(manifold.normal);
  // With no manifold points the world manifold's points are not set, so the midpoint of the bodies
  // is used: (0,0) and (2,4) give (1,2).
  event.point = contact->GetManifold()->pointCount > 0
                    ? FromB2(manifold.points[0])
                    : FromB2(0.5f * (bodyA->GetPosition() + bodyB->GetPosition()));
  event.relativeVelocity = FromB2(bodyB->GetLinearVelocity() - bodyA->GetLinearVelocity());
  return event;
}

// Finds trigger overlaps between one kinematic body and other non-dynamic bodies, which the
// solver never pairs.
class NonDynamicOverlaps final : public b2QueryCallback {
 public:
  NonDynamicOverlaps(PhysicsWorld::State& state, b2Fixture* fixture)
      : state_(state), fixture_(fixture) {}

  bool ReportFixture(b2Fixture* other) override {
    const b2Body* body = other->GetBody();
    // Returning true asks for the next fixture; false would end the whole query.
    if (body == fixture_->GetBody() || body->GetType() == b2_dynamicBody) return true;
    if (!fixture_->IsSensor() && !other->IsSensor()) return true;
    const ColliderId self = state_.IdOf(fixture_);
    const ColliderId found = state_.IdOf(other);
    // A box query does not go through the contact filter, so the layers are checked here.
    if (!state_.layers.Collides(state_.colliders.Get(self).definition.layer,
                                state_.colliders.Get(found).definition.layer)) {
      return true;
    }
    // The query compares enlarged boxes, so a hit may still be a near miss until the shapes
    // themselves are tested.
    if (b2TestOverlap(fixture_->GetShape(), 0, other->GetShape(), 0,
                      fixture_->GetBody()->GetTransform(), body->GetTransform())) {
      state_.tracker.Detected(self, found);
    }
    return true;
  }

 private:
  PhysicsWorld::State& state_;
  b2Fixture* fixture_;
};

}  // namespace

void SolverCallbacks::BeginContact(b2Contact* contact) {
  const ColliderId first = state_.IdOf(contact->GetFixtureA());
  const ColliderId second = state_.IdOf(contact->GetFixtureB());
  ContactTracker::Contact begun;
  begun.first = first;
  begun.second = second;
  begun.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
  if (!begun.trigger) begun.collision = DescribeCollision(contact, first, second);
  state_.tracker.Begin(begun);
}

// Box2D also calls this outside a step, when a touching fixture is destroyed or its body is
// disabled.
void SolverCallbacks::EndContact(b2Contact* contact) {
  state_.tracker.End(state_.IdOf(contact->GetFixtureA()), state_.IdOf(contact->GetFixtureB()));
}

bool SolverCallbacks::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
  return state_.layers.Collides(state_.RecordOf(fixtureA).definition.layer,
                                state_.RecordOf(fixtureB).definition.layer);
}

// Box2D calls this for a joint that dies with one of its bodies; its user data holds the record's
// slot index.
void SolverCallbacks::SayGoodbye(b2Joint* joint) {
  state_.joints.Remove(
      state_.joints.IdAt(static_cast<std::uint32_t>(joint->GetUserData().pointer)));
}

void PhysicsWorld::State::DetectNonDynamicOverlaps() {
  tracker.ForgetDetected();
  for (b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
    // A disabled body's fixtures have no broad-phase box, so GetAABB below must not be reached for
    // them.
    if (body->GetType() != b2_kinematicBody || !body->IsEnabled()) continue;
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
      NonDynamicOverlaps query(*this, fixture);
      world.QueryAABB(&query, fixture->GetAABB(0));
    }
  }
}

void PhysicsWorld::Step(float seconds) {
  assert(seconds > 0.0f && "a physics step needs a positive length");
  state_->world.Step(seconds, state_->definition.velocityIterations,
                     state_->definition.positionIterations);
  state_->DetectNonDynamicOverlaps();
  // Exits from earlier removals may still wait here, already labelled, and their colliders may be
  // gone. With 2 waiting and 3 added, only indices 2 to 4 are labelled.
  const std::size_t triggers = state_->events.triggers.size();
  const std::size_t collisions = state_->events.collisions.size();
  state_->tracker.FinishStep(state_->events);
  state_->LabelEvents(triggers, collisions);
}

}  // namespace zelvaro::physics
