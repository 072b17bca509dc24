/*
 * Implements bodies and colliders as ids that lead to records, which in turn own or point to Box2D
 * objects. Body setters ignore an id that is no longer alive, while most getters need a live one.
 * Angles are degrees outside and radians inside Box2D. Changes to filtering rebuild contacts, and
 * changes to fixtures, type or rotation lock set the body's mass again, because Box2D recomputes
 * it from densities. Removing or disabling something writes its exits into the pending events,
 * where they wait with the step's events until TakeEvents.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <utility>

#include "engine/physics/WorldState.h"

namespace zelvaro::physics {

namespace {

b2BodyType ToB2(BodyType type) {
  switch (type) {
    case BodyType::Static: return b2_staticBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Dynamic: return b2_dynamicBody;
  }
  // Reached only by a value not listed above, which is treated as static.
  return b2_staticBody;
}

BodyType FromB2(b2BodyType type) {
  switch (type) {
    case b2_staticBody: return BodyType::Static;
    case b2_kinematicBody: return BodyType::Kinematic;
    case b2_dynamicBody: return BodyType::Dynamic;
  }
  return BodyType::Static;
}

}  // namespace

PhysicsWorld::State::State(const WorldDefinition& worldDefinition)
    : definition(worldDefinition), world(physics::ToB2(worldDefinition.gravity)) {
  // One callbacks object fills all three roles. It is installed before any body exists, so no
  // contact or joint can escape it.
  world.SetContactListener(&callbacks);
  world.SetContactFilter(&callbacks);
  world.SetDestructionListener(&callbacks);
  world.SetAllowSleeping(worldDefinition.allowSleep);
}

// Makes one fixture per shape. Box2D clones the shape, so the record keeps its own copies and
// SetEnabled can attach them again later. CreateFixture may recompute the body's mass from
// densities, so callers run ApplyMass afterwards.
void PhysicsWorld::State::AttachFixtures(ColliderId id, ColliderRecord& record) {
  b2Body* body = BodyOf(record.body);
  const ColliderDefinition& collider = record.definition;
  for (const auto& shape : record.shapes) {
    b2FixtureDef fixture;
    fixture.shape = shape.get();
    fixture.friction = collider.material.friction;
    fixture.restitution = collider.material.bounciness;
    // Trigger areas (reach, head zones) must not shift the body's centre of mass.
    fixture.density = collider.isTrigger ? 0.0f : collider.density;
    fixture.isSensor = collider.isTrigger;
    // The slot index is the way back from a fixture to its collider in the solver callbacks.
    fixture.userData.pointer = id.index;
    record.fixtures.push_back(body->CreateFixture(&fixture));
  }
}

// Destroying a touching fixture makes Box2D call EndContact, so the collider's record must still
// exist here. The fixture pointers are dead afterwards and are cleared, and RemovePairs then
// writes the exits now instead of leaving them to the next step.
void PhysicsWorld::State::DetachFixtures(ColliderId id, ColliderRecord& record) {
  b2Body* body = BodyOf(record.body);
  for (b2Fixture* fixture : record.fixtures) body->DestroyFixture(fixture);
  record.fixtures.clear();
  RemovePairs(id);
}

void PhysicsWorld::State::RemovePairs(ColliderId id) {
  const std::size_t triggers = events.triggers.size();
  const std::size_t collisions = events.collisions.size();
  tracker.Remove(id, events);
  // Labelling reads the records of both colliders, so this has to happen before either is removed
  // from the store.
  LabelEvents(triggers, collisions);
}

// Completes the events from the given indices onward; older ones were labelled when they were
// added.
void PhysicsWorld::State::LabelEvents(std::size_t triggersBefore, std::size_t collisionsBefore) {
  for (std::size_t i = triggersBefore; i < events.triggers.size(); ++i) {
    TriggerEvent& event = events.triggers[i];
    event.firstUserData = colliders.Get(event.first).definition.userData;
    event.secondUserData = colliders.Get(event.second).definition.userData;
  }
  for (std::size_t i = collisionsBefore; i < events.collisions.size(); ++i) {
    CollisionEvent& event = events.collisions[i];
    const ColliderRecord& first = colliders.Get(event.first);
    const ColliderRecord& second = colliders.Get(event.second);
    event.firstUserData = first.definition.userData;
    event.secondUserData = second.definition.userData;
    // Enter keeps the velocity measured in BeginContact, since by now the solver may have changed
    // it through the bounce.
    if (event.phase == ContactPhase::Enter) continue;
    event.relativeVelocity = physics::FromB2(BodyOf(second.body)->GetLinearVelocity() -
                                             BodyOf(first.body)->GetLinearVelocity());
    // Only a lasting pair has a contact to read; an Exit keeps the point and normal it came with.
    if (event.phase == ContactPhase::Stay) DescribeCurrentContact(event);
  }
}

// Searches the contacts of the first collider's body and takes the first match that has points. A
// body can carry several colliders and a collider several fixtures, so ids are compared, in both
// orders. If nothing matches, the event stays as it was.
void PhysicsWorld::State::DescribeCurrentContact(CollisionEvent& event) {
  const ColliderRecord& first = colliders.Get(event.first);
  for (b2ContactEdge* edge = BodyOf(first.body)->GetContactList(); edge; edge = edge->next) {
    b2Contact* contact = edge->contact;
    if (!contact->IsTouching() || contact->GetManifold()->pointCount == 0) continue;
    const ColliderId a = IdOf(contact->GetFixtureA());
    const ColliderId b = IdOf(contact->GetFixtureB());
    if (!((a == event.first && b == event.second) || (a == event.second && b == event.first))) {
      continue;
    }
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    event.point = physics::FromB2(manifold.points[0]);
    // Box2D's normal runs from A to B, but the event's runs from first to second. If A is the
    // second collider, (0,1) becomes (0,-1).
    event.normal = physics::FromB2(a == event.first ? manifold.normal : -manifold.normal);
    return;
  }
}

// Disabling a body destroys its contacts, and enabling it lets the next step pair and filter it
// anew. Box2D does not allow this while the world is stepping.
void PhysicsWorld::State::RefreshContacts(b2Body* body) {
  // A disabled body has no contacts to rebuild, and without this return it would end up enabled.
  if (!body->IsEnabled()) return;
  body->SetEnabled(false);
  body->SetEnabled(true);
}

// Gives a dynamic body the mass in its record while the fixtures still decide its centre and how
// the mass is spread. Other types are skipped; their recorded mass takes effect when SetType makes
// them dynamic.
void PhysicsWorld::State::ApplyMass(BodyRecord& record) {
  b2Body* body = record.body;
  if (body->GetType() != b2_dynamicBody) return;
  body->ResetMassData();
  b2MassData data;
  body->GetMassData(&data);
  // The squared distance from the body's origin to its centre of mass, used to move the inertia
  // between the two.
  const float offset = b2Dot(data.center, data.center);
  if (data.I > 0.0f && data.mass > 0.0f) {
    const float inertiaAtCentre = data.I - data.mass * offset;
    data.I = inertiaAtCentre * (record.mass / data.mass) + record.mass * offset;
  } else {
    // No usable inertia to scale, and a zero mass must not be divided by.
    data.I = 0.0f;
  }
  data.mass = record.mass;
  body->SetMassData(&data);
}

PhysicsWorld::PhysicsWorld(const WorldDefinition& definition)
    : state_(std::make_unique<State>(definition)) {}

PhysicsWorld::~PhysicsWorld() = default;

// Hands over the waiting events and leaves an empty list, so each event is taken once.
ContactEvents PhysicsWorld::TakeEvents() { return std::exchange(state_->events, {}); }

Vector2 PhysicsWorld::Gravity() const { return physics::FromB2(state_->world.GetGravity()); }

void PhysicsWorld::SetGravity(Vector2 gravity) { state_->world.SetGravity(physics::ToB2(gravity)); }

const LayerMatrix& PhysicsWorld::Layers() const { return state_->layers; }

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
  if (state_->layers.Collides(layerA, layerB) == collide) return;
  state_->layers.SetCollision(layerA, layerB, collide);
  // Box2D keeps pairs that already passed the filter, so existing contacts must be rebuilt for the
  // new rule to reach them.
  for (b2Body* body = state_->world.GetBodyList(); body; body = body->GetNext()) {
    state_->RefreshContacts(body);
  }
}

BodyId PhysicsWorld::CreateBody(const BodyDefinition& definition) {
  assert(definition.mass > 0.0f && "a body's mass must be positive");
  b2BodyDef body;
  body.type = ToB2(definition.type);
  body.position = physics::ToB2(definition.position);
  // Degrees to radians: 180 becomes about 3.14.
  body.angle = definition.rotation / kDegreesPerRadian;
  body.linearVelocity = physics::ToB2(definition.velocity);
  body.angularVelocity = definition.angularVelocity / kDegreesPerRadian;
  body.linearDamping = definition.linearDamping;
  body.angularDamping = definition.angularDamping;
  body.fixedRotation = definition.freezeRotation;
  body.bullet = definition.continuous;
  body.enabled = definition.simulated;
  body.gravityScale = definition.gravityScale;
  BodyRecord record;
  record.mass = definition.mass;
  // The record is stored before the Box2D body exists, because its index goes into the body's user
  // data. The local record has been moved from, so the stored one is fetched again below.
  const BodyId id = state_->bodies.Add(std::move(record));
  body.userData.pointer = id.index;
  BodyRecord& stored = state_->bodies.Get(id);
  stored.body = state_->world.CreateBody(&body);
  state_->ApplyMass(stored);
  return id;
}

void PhysicsWorld::DestroyBody(BodyId id) {
  BodyRecord* record = state_->bodies.Find(id);
  if (!record) return;
  // Exits first, while the body can still tell its velocity.
  for (ColliderId collider : record->colliders) state_->RemovePairs(collider);
  // This makes Box2D report ended contacts and destroyed joints, and those callbacks look up
  // collider and joint records. The colliders are therefore removed only afterwards, and the
  // body's record last because it holds their list.
  state_->world.DestroyBody(record->body);
  for (ColliderId collider : record->colliders) state_->colliders.Remove(collider);
  state_->bodies.Remove(id);
}

bool PhysicsWorld::IsAlive(BodyId id) const { return state_->bodies.Find(id) != nullptr; }

// Like the other getters that go through BodyOf, this needs a live id; MoveTransforms checks
// IsAlive first.
BodyType PhysicsWorld::Type(BodyId id) const { return FromB2(state_->BodyOf(id)->GetType()); }

void PhysicsWorld::SetType(BodyId id, BodyType type) {
  BodyRecord* record = state_->bodies.Find(id);
  if (!record || record->body->GetType() == ToB2(type)) return;
  b2Body* body = record->body;
  body->SetType(ToB2(type));
  state_->RefreshContacts(body);  // so an overlap that lasts carries on as Stay
  // Comes last because Box2D's SetType recomputes the mass from the fixtures.
  state_->ApplyMass(*record);
}

Vector2 PhysicsWorld::Position(BodyId id) const {
  return physics::FromB2(state_->BodyOf(id)->GetPosition());
}

float PhysicsWorld::Rotation(BodyId id) const {
  return state_->BodyOf(id)->GetAngle() * kDegreesPerRadian;
}

void PhysicsWorld::SetPose(BodyId id, Vector2 position, float rotationDegrees) {
  BodyRecord* record = state_->bodies.Find(id);
  if (!record) return;
  record->body->SetTransform(physics::ToB2(position), rotationDegrees / kDegreesPerRadian);
  // SetTransform does not wake a sleeping body, which would otherwise hang at its new place. The
  // velocity is left as it was.
  record->body->SetAwake(true);
}

Vector2 PhysicsWorld::Velocity(BodyId id) const {
  return physics::FromB2(state_->BodyOf(id)->GetLinearVelocity());
}

void PhysicsWorld::SetVelocity(BodyId id, Vector2 velocity) {
  if (BodyRecord* record = state_->bodies.Find(id)) {
    record->body->SetLinearVelocity(physics::ToB2(velocity));
  }
}

float PhysicsWorld::AngularVelocity(BodyId id) const {
  return state_->BodyOf(id)->GetAngularVelocity() * kDegreesPerRadian;
}

void PhysicsWorld::SetAngularVelocity(BodyId id, float degreesPerSecond) {
  if (BodyRecord* record = state_->bodies.Find(id)) {
    record->body->SetAngularVelocity(degreesPerSecond / kDegreesPerRadian);
  }
}

// A force acts over the next step, an impulse changes the velocity at once. With mass 2 and a
// value of 4, a 0.02 s step adds 0.04 as a force, while an impulse adds 2. Both wake the body, and
// Box2D ignores them unless it is dynamic.
void PhysicsWorld::AddForce(BodyId id, Vector2 force, ForceMode mode) {
  BodyRecord* record = state_->bodies.Find(id);
  if (!record) return;
  if (mode == ForceMode::Force) {
    record->body->ApplyForceToCenter(physics::ToB2(force), true);
  } else {
    record->body->ApplyLinearImpulseToCenter(physics::ToB2(force), true);
  }
}

bool PhysicsWorld::Simulated(BodyId id) const { return state_->BodyOf(id)->IsEnabled(); }

void PhysicsWorld::SetSimulated(BodyId id, bool simulated) {
  BodyRecord* record = state_->bodies.Find(id);
  if (!record || record->body->IsEnabled() == simulated) return;
  record->body->SetEnabled(simulated);
  if (simulated) {
    record->body->SetAwake(true);
    return;
  }
  // The body keeps its velocity while disabled, so the exits can still be labelled with it. They
  // wait in the pending events until someone takes them.
  for (ColliderId collider : record->colliders) state_->RemovePairs(collider);
}

float PhysicsWorld::GravityScale(BodyId id) const {
  return state_->BodyOf(id)->GetGravityScale();
}

void PhysicsWorld::SetGravityScale(BodyId id, float scale) {
  if (BodyRecord* record = state_->bodies.Find(id)) record->body->SetGravityScale(scale);
}

float PhysicsWorld::LinearDamping(BodyId id) const {
  return state_->BodyOf(id)->GetLinearDamping();
}

void PhysicsWorld::SetLinearDamping(BodyId id, float perSecond) {
  if (BodyRecord* record = state_->bodies.Find(id)) record->body->SetLinearDamping(perSecond);
}

float PhysicsWorld::AngularDamping(BodyId id) const {
  return state_->BodyOf(id)->GetAngularDamping();
}

void PhysicsWorld::SetAngularDamping(BodyId id, float perSecond) {
  if (BodyRecord* record = state_->bodies.Find(id)) record->body->SetAngularDamping(perSecond);
}

// Reads the solver's value, which Box2D holds at 0 for static and kinematic bodies; the mass that
// was set stays in the record.
float PhysicsWorld::Mass(BodyId id) const { return state_->BodyOf(id)->GetMass(); }

void PhysicsWorld::SetMass(BodyId id, float kilograms) {
  assert(kilograms > 0.0f && "a body's mass must be positive");
  BodyRecord* record = state_->bodies.Find(id);
  // Written as a negated comparison so that NaN is refused too when asserts are compiled out.
  if (!record || !(kilograms > 0.0f)) return;
  record->mass = kilograms;
  state_->ApplyMass(*record);
}

bool PhysicsWorld::RotationFrozen(BodyId id) const {
  return state_->BodyOf(id)->IsFixedRotation();
}

void PhysicsWorld::SetRotationFrozen(BodyId id, bool frozen) {
  BodyRecord* record = state_->bodies.Find(id);
  if (!record) return;
  record->body->SetFixedRotation(frozen);
  // Changing the rotation lock makes Box2D recompute the mass, so the recorded one is applied
  // again.
  state_->ApplyMass(*record);
}

bool PhysicsWorld::Continuous(BodyId id) const { return state_->BodyOf(id)->IsBullet(); }

void PhysicsWorld::SetContinuous(BodyId id, bool continuous) {
  if (BodyRecord* record = state_->bodies.Find(id)) record->body->SetBullet(continuous);
}

bool PhysicsWorld::Awake(BodyId id) const { return state_->BodyOf(id)->IsAwake(); }

// Checks the body, the layer and the shapes before changing anything, so an error leaves the world
// as it was. The mass is set last because the new fixtures change both it and the centre of mass.
Result<ColliderId> PhysicsWorld::CreateCollider(BodyId body, const ColliderDefinition& definition) {
  BodyRecord* owner = state_->bodies.Find(body);
  if (!owner) return MakeError("collider added to a destroyed body");
  if (definition.layer < 0 || definition.layer >= kLayerCount) {
    return MakeError("collider layer " + std::to_string(definition.layer) + " is not 0..31");
  }
  auto shapes = BuildShapes(definition.shape);
  if (!shapes) return shapes.error();
  ColliderRecord record;
  record.body = body;
  record.definition = definition;
  record.shapes = std::move(shapes).value();
  const ColliderId id = state_->colliders.Add(std::move(record));
  state_->AttachFixtures(id, state_->colliders.Get(id));
  owner->colliders.push_back(id);
  state_->ApplyMass(*owner);
  return id;
}

void PhysicsWorld::DestroyCollider(ColliderId id) {
  ColliderRecord* record = state_->colliders.Find(id);
  if (!record) return;
  // Detaching comes before the removal, since the exits are labelled from this record. After
  // Remove the record pointer must not be used.
  state_->DetachFixtures(id, *record);
  BodyRecord& owner = state_->bodies.Get(record->body);
  std::erase(owner.colliders, id);
  state_->colliders.Remove(id);
  state_->ApplyMass(owner);
}

bool PhysicsWorld::IsAlive(ColliderId id) const { return state_->colliders.Find(id) != nullptr; }

// A disabled collider keeps its record and shapes but has no fixtures, so its id stays valid and
// enabling builds them again. Setting the current state again does nothing, which prevents a
// second set of fixtures.
void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
  ColliderRecord* record = state_->colliders.Find(id);
  if (!record || record->enabled == enabled) return;
  record->enabled = enabled;
  if (enabled) {
    state_->AttachFixtures(id, *record);
  } else {
    state_->DetachFixtures(id, *record);
  }
  state_->ApplyMass(state_->bodies.Get(record->body));
}

bool PhysicsWorld::Enabled(ColliderId id) const { return state_->colliders.Get(id).enabled; }

void PhysicsWorld::SetLayer(ColliderId id, int layer) {
  assert(layer >= 0 && layer < kLayerCount && "layers are 0..31");
  ColliderRecord* record = state_->colliders.Find(id);
  if (!record || layer < 0 || layer >= kLayerCount) return;
  if (record->definition.layer == layer) return;
  record->definition.layer = layer;
  // The filter reads the layer from the record, but only for new pairs. The refresh covers the
  // whole body, so contacts of its other colliders are rebuilt too.
  state_->RefreshContacts(state_->BodyOf(record->body));
}

void PhysicsWorld::SetMaterial(ColliderId id, const PhysicsMaterial& material) {
  ColliderRecord* record = state_->colliders.Find(id);
  if (!record) return;
  // Kept in the definition as well, because a disabled collider has no fixtures now and takes its
  // material from here when enabled.
  record->definition.material = material;
  for (b2Fixture* fixture : record->fixtures) {
    fixture->SetFriction(material.friction);
    fixture->SetRestitution(material.bounciness);
  }
  // Touching contacts keep their mixed values unless told.
  b2Body* body = state_->BodyOf(record->body);
  // This walks the contacts of the body's other colliders too; for those the same values are
  // simply mixed again.
  for (b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
    edge->contact->ResetFriction();
    edge->contact->ResetRestitution();
  }
}

const ColliderDefinition& PhysicsWorld::Definition(ColliderId id) const {
  return state_->colliders.Get(id).definition;
}

BodyId PhysicsWorld::BodyOf(ColliderId id) const { return state_->colliders.Get(id).body; }

std::uintptr_t PhysicsWorld::UserData(ColliderId id) const {
  return state_->colliders.Get(id).definition.userData;
}

// Answers false for a dead id before asking the tracker, so a dispatch can call it after a
// callback has destroyed a collider.
bool PhysicsWorld::Touching(ColliderId a, ColliderId b) const {
  return IsAlive(a) && IsAlive(b) && state_->tracker.Touching(a, b);
}

}  // namespace zelvaro::physics
