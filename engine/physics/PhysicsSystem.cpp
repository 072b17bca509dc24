/*
 * Couples game objects to the physics world through the step function it registers with the App. A
 * step pushes changed poses and layers into the world, advances it, copies the results back to the
 * Transforms and then delivers the events to behaviours. DispatchPending is a second way out: it
 * delivers waiting exits at once, possibly from inside a callback of a running dispatch, and
 * counts them in exitBatches_ so that the outer dispatch can notice. The tracked bodies and
 * colliders are plain pointers, so a component must be untracked before it goes away.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <array>
#include <string>

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace zelvaro {

namespace {

// Compares addresses, so tracking a component twice leaves one entry and it is synced once per
// step.
template <typename T>
void AddOnce(std::vector<T*>& list, T& item) {
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

// The objects a collider's reports go to: its own, and its body's when that is another one.
std::array<ObjectRef<GameObject>, 2> Recipients(const Collider2D& collider) {
  std::array<ObjectRef<GameObject>, 2> objects{&collider.gameObject(), nullptr};
  if (Rigidbody2D* body = collider.attachedRigidbody()) {
    // Without this test a collider on the body's own object would have its behaviours called
    // twice.
    if (&body->gameObject() != &collider.gameObject()) objects[1] = &body->gameObject();
  }
  return objects;
}

// Calls each recipient behaviour while `current()` holds: a callback that ends the pair (by
// freezing a body, say) has its exits delivered at once, and nobody may hear the older report
// after them. Components are only appended while a frame runs (destruction waits for its end),
// so the indices stay valid across the callbacks.
template <typename Call, typename Current>
void Notify(const Collider2D& collider, const char* callback, Call call, Current current) {
  for (const ObjectRef<GameObject>& recipient : Recipients(collider)) {
    // The count is taken before the first callback, so components that a callback adds do not hear
    // this report. An empty reference counts as zero components.
    const std::size_t count = recipient ? recipient->componentCount() : 0;
    for (std::size_t i = 0; i < count; ++i) {
      GameObject* object = recipient.get();
      // Checked again before each call, because the previous callback may have deactivated the
      // object or ended the pair. The break leaves only this recipient; the next one goes through
      // the same checks.
      if (!object || !object->activeInHierarchy() || !current()) break;
      auto* behaviour = dynamic_cast<Behaviour*>(object->GetComponentAt(i));
      if (!behaviour || !behaviour->awakened()) continue;
      CallSafely(*behaviour, callback, [&] { call(*behaviour); });
    }
  }
}

// Builds the collision as self sees it: object, collider and body are the other side's. The event
// stores second minus first, so sign is 1 for the first collider and -1 for the second. An event
// velocity of (-2,0) reaches the first as (-2,0) and the second as (2,0).
Collision2D Describe(Collider2D& self, Collider2D& other, const physics::CollisionEvent& event,
                     float sign) {
  Collision2D collision;
  collision.gameObject = &other.gameObject();
  collision.collider = &other;
  collision.otherCollider = &self;
  collision.rigidbody = other.attachedRigidbody();
  collision.relativeVelocity = event.relativeVelocity * sign;
  // An ended pair has no current contact point, and LabelEvents does not look one up for Exit.
  if (event.phase != physics::ContactPhase::Exit) {
    collision.contacts[0] = event.point;
    collision.contactCount = 1;
  }
  return collision;
}

}  // namespace

PhysicsSystem::PhysicsSystem(App& app) : app_(app) {
  app_.SetPhysicsStepper([this](float seconds) { Step(seconds); });
}

// The registered lambda holds `this`, so it must be replaced before the object is gone.
PhysicsSystem::~PhysicsSystem() { app_.SetPhysicsStepper({}); }

void PhysicsSystem::Track(Rigidbody2D& body) { AddOnce(bodies_, body); }

void PhysicsSystem::Untrack(Rigidbody2D& body) { std::erase(bodies_, &body); }

void PhysicsSystem::Track(Collider2D& collider) { AddOnce(colliders_, collider); }

void PhysicsSystem::Untrack(Collider2D& collider) { std::erase(colliders_, &collider); }

void PhysicsSystem::Step(float seconds) {
  FollowTransforms();
  world_.Step(seconds);
  // Transforms are written before the reports go out, so callbacks see the poses that this step
  // produced.
  MoveTransforms();
  // TakeEvents leaves the world with an empty list, so exits raised by a callback go into a new
  // one and not into the list being walked.
  Dispatch(world_.TakeEvents());
}

void PhysicsSystem::DispatchPending() {
  physics::ContactEvents events = world_.TakeEvents();
  if (events.Empty()) return;
  // Counted before delivery, so a dispatch further up the call stack sees a changed number and
  // asks the world whether its pair still touches. An empty batch returns above and costs that
  // dispatch nothing.
  ++exitBatches_;
  Dispatch(events);
}

// Transforms moved by code since the last step take their bodies along.
void PhysicsSystem::FollowTransforms() {
  for (Rigidbody2D* body : bodies_) {
    const Vector2 position = body->transform().position().xy();
    const float rotation = body->transform().rotation();
    // SetPose also wakes the body, so an untouched Transform must be skipped or resting bodies
    // could not stay asleep. The comparison is exact, which relies on the synced pose being the
    // one last written.
    if (position == body->syncedPosition_ && rotation == body->syncedRotation_) continue;
    world_.SetPose(body->body_, position, rotation);
    body->syncedPosition_ = position;
    body->syncedRotation_ = rotation;
  }
  // Layers go in before the world steps, so the contact filter works with the current ones.
  SyncLayers();
  for (Collider2D* collider : colliders_) {
    // Only colliders that have a body of their own are moved here; the poses of tracked
    // rigidbodies were handled above.
    if (collider->ownBody_.IsNull()) continue;
    const Vector2 position = collider->transform().position().xy();
    const float rotation = collider->transform().rotation();
    if (position == collider->syncedPosition_ && rotation == collider->syncedRotation_) continue;
    world_.SetPose(collider->ownBody_, position, rotation);
    collider->syncedPosition_ = position;
    collider->syncedRotation_ = rotation;
  }
}

void PhysicsSystem::SyncLayers() {
  for (Collider2D* collider : colliders_) {
    const int layer = collider->gameObject().layer;
    if (layer == collider->appliedLayer_) continue;
    // Stored even when the layer is out of range, so a bad value is reported once per change.
    // Layer 40 warns now and is skipped in later calls until it changes again.
    collider->appliedLayer_ = layer;
    if (layer >= 0 && layer < physics::kLayerCount) {
      world_.SetLayer(collider->collider_, layer);
    } else {
      LogWarning("[Physics] layer " + std::to_string(layer) + " of '" + collider->name() +
                 "' is not 0..31; its collider keeps its old layer");
    }
  }
}

// Simulated moving bodies carry their Transforms.
void PhysicsSystem::MoveTransforms() {
  for (Rigidbody2D* body : bodies_) {
    const physics::BodyId id = body->body_;
    // IsAlive comes first because the other two read from a body that must exist.
    if (!world_.IsAlive(id) || !world_.Simulated(id) || world_.Type(id) == physics::BodyType::Static) continue;
    const Vector2 position = world_.Position(id);
    Transform& transform = body->transform();
    // The world is flat, so the Transform keeps its own z.
    transform.SetPosition(Vector3(position.x, position.y, transform.position().z));
    transform.SetRotation(world_.Rotation(id));
    // The pose just written must become the synced one; otherwise FollowTransforms would take the
    // solver's motion for a move by code and teleport the body on the next step.
    body->RememberPose();
  }
}

void PhysicsSystem::Dispatch(const physics::ContactEvents& events) {
  for (const physics::TriggerEvent& event : events.triggers) DispatchTrigger(event);
  for (const physics::CollisionEvent& event : events.collisions) DispatchCollision(event);
}

void PhysicsSystem::DispatchTrigger(const physics::TriggerEvent& event) {
  auto* first = reinterpret_cast<Collider2D*>(event.firstUserData);
  auto* second = reinterpret_cast<Collider2D*>(event.secondUserData);
  // User data carries the address of the Collider2D, and zero means there is no component to tell.
  if (!first || !second) return;
  // Enter and Stay are news only while the pair lasts; a callback may end it (and have its
  // exits delivered at once).
  const std::uint64_t exitBatches = exitBatches_;
  // Exit is delivered regardless. For Enter and Stay the cheap counter comparison comes first, and
  // Touching is asked only after it changed: if it was 4 and a callback disables a collider,
  // DispatchPending makes it 5, Touching is false and the remaining calls are dropped.
  auto current = [&] {
    return event.phase == physics::TriggerPhase::Exit || exitBatches == exitBatches_ ||
           world_.Touching(event.first, event.second);
  };
  auto deliver = [&](Collider2D& self, Collider2D& other) {
    switch (event.phase) {
      case physics::TriggerPhase::Enter:
        Notify(
            self, "OnTriggerEnter2D", [&](Behaviour& b) { b.OnTriggerEnter2D(other); }, current);
        break;
      case physics::TriggerPhase::Stay:
        Notify(
            self, "OnTriggerStay2D", [&](Behaviour& b) { b.OnTriggerStay2D(other); }, current);
        break;
      case physics::TriggerPhase::Exit:
        Notify(
            self, "OnTriggerExit2D", [&](Behaviour& b) { b.OnTriggerExit2D(other); }, current);
        break;
    }
  };
  // Each side hears about the other. Both deliveries share one check, so a pair ended by the first
  // side's callbacks is not reported to the second.
  deliver(*first, *second);
  deliver(*second, *first);
}

void PhysicsSystem::DispatchCollision(const physics::CollisionEvent& event) {
  auto* first = reinterpret_cast<Collider2D*>(event.firstUserData);
  auto* second = reinterpret_cast<Collider2D*>(event.secondUserData);
  if (!first || !second) return;
  const std::uint64_t exitBatches = exitBatches_;
  // Same rule as for triggers: Exit is delivered regardless, while Enter and Stay stop once a
  // callback has ended the pair.
  auto current = [&] {
    return event.phase == physics::ContactPhase::Exit || exitBatches == exitBatches_ ||
           world_.Touching(event.first, event.second);
  };
  auto deliver = [&](Collider2D& self, Collider2D& other, float sign) {
    // Built once per side, so the recipients of that side all receive the same data.
    const Collision2D collision = Describe(self, other, event, sign);
    switch (event.phase) {
      case physics::ContactPhase::Enter:
        Notify(
            self, "OnCollisionEnter2D", [&](Behaviour& b) { b.OnCollisionEnter2D(collision); },
            current);
        break;
      case physics::ContactPhase::Stay:
        Notify(
            self, "OnCollisionStay2D", [&](Behaviour& b) { b.OnCollisionStay2D(collision); },
            current);
        break;
      case physics::ContactPhase::Exit:
        Notify(
            self, "OnCollisionExit2D", [&](Behaviour& b) { b.OnCollisionExit2D(collision); },
            current);
        break;
    }
  };
  deliver(*first, *second, 1.0f);
  deliver(*second, *first, -1.0f);
}

}  // namespace zelvaro
