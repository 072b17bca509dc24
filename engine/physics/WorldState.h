#pragma once

// The Box2D side of PhysicsWorld, shared by the physics sources only.

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <cassert>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsWorld.h"

namespace zelvaro::physics {

inline b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
inline Vector2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }
inline constexpr float kDegreesPerRadian = 57.29577951308232f;

struct BodyRecord {
  std::uint32_t generation = 0;  // 0 while the slot is free
  b2Body* body = nullptr;
  float mass = 1.0f;
  std::vector<ColliderId> colliders;
};

struct ColliderRecord {
  std::uint32_t generation = 0;
  BodyId body;
  ColliderDefinition definition;
  std::vector<std::unique_ptr<b2Shape>> shapes;  // body frame; one fixture each while enabled
  std::vector<b2Fixture*> fixtures;
  bool enabled = true;
};

struct JointRecord {
  std::uint32_t generation = 0;
  b2Joint* joint = nullptr;
};

// Slots with generations: a freed slot is reused under the next generation.
template <typename Record, typename Id>
class Slots {
 public:
  Id Add(Record record) {
    std::uint32_t index;
    if (free_.empty()) {
      index = static_cast<std::uint32_t>(records_.size());
      records_.emplace_back();
    } else {
      index = free_.back();
      free_.pop_back();
    }
    const std::uint32_t generation = ++generations_;
    record.generation = generation;
    records_[index] = std::move(record);
    return Id{index, generation};
  }
  void Remove(Id id) {
    records_[id.index] = Record{};
    free_.push_back(id.index);
  }
  Record* Find(Id id) {
    if (id.IsNull() || id.index >= records_.size()) return nullptr;
    Record& record = records_[id.index];
    return record.generation == id.generation ? &record : nullptr;
  }
  const Record* Find(Id id) const { return const_cast<Slots*>(this)->Find(id); }
  Record& Get(Id id) {
    Record* record = Find(id);
    assert(record && "handle of a destroyed physics object");
    return *record;
  }
  const Record& Get(Id id) const { return const_cast<Slots*>(this)->Get(id); }
  Id IdAt(std::uint32_t index) const { return Id{index, records_[index].generation}; }

 private:
  std::vector<Record> records_;
  std::vector<std::uint32_t> free_;
  std::uint32_t generations_ = 0;
};

// Receives the solver's callbacks during a step and hands them to the tracker.
class SolverCallbacks final : public b2ContactListener,
                              public b2ContactFilter,
                              public b2DestructionListener {
 public:
  explicit SolverCallbacks(PhysicsWorld::State& state) : state_(state) {}

  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
  void SayGoodbye(b2Joint* joint) override;
  void SayGoodbye(b2Fixture*) override {}

 private:
  PhysicsWorld::State& state_;
};

struct PhysicsWorld::State {
  explicit State(const WorldDefinition& definition);

  WorldDefinition definition;
  SolverCallbacks callbacks{*this};
  LayerMatrix layers;
  ContactTracker tracker;
  ContactEvents events;
  Slots<BodyRecord, BodyId> bodies;
  Slots<ColliderRecord, ColliderId> colliders;
  Slots<JointRecord, JointId> joints;
  b2World world;  // last: destroyed first, while the callbacks and records still exist

  ColliderId IdOf(b2Fixture* fixture) const {
    return colliders.IdAt(static_cast<std::uint32_t>(fixture->GetUserData().pointer));
  }
  ColliderRecord& RecordOf(b2Fixture* fixture) { return colliders.Get(IdOf(fixture)); }
  b2Body* BodyOf(BodyId id) const { return bodies.Get(id).body; }

  void AttachFixtures(ColliderId id, ColliderRecord& record);
  void DetachFixtures(ColliderId id, ColliderRecord& record);
  // Box2D derives mass from densities; the body's own mass wins, spread like the densities.
  void ApplyMass(BodyRecord& record);
  // Box2D finds pairs for changed proxies only after the following step; cycling the body's
  // proxies has them found, and filtered anew, at the start of the next step instead.
  void RefreshContacts(b2Body* body);
  void DetectNonDynamicOverlaps();
  // Ends the collider's pairs now (their trigger exits join the events).
  void RemovePairs(ColliderId id);
  // Names the owners of the events appended since the given counts; brings the velocities (and
  // for Stay the contact) of later collision reports up to date.
  void LabelEvents(std::size_t triggersBefore, std::size_t collisionsBefore);
  void DescribeCurrentContact(CollisionEvent& event);
};

// Box2D shapes in the body frame for a definition, or why it cannot be built.
Result<std::vector<std::unique_ptr<b2Shape>>> BuildShapes(const Shape& shape);

}  // namespace zelvaro::physics
