/*
 * Creates and destroys weld joints behind generation-checked handles, so a handle whose joint is
 * gone finds no record and is ignored.
 */
#include "engine/physics/WorldState.h"

namespace zelvaro::physics {

JointId PhysicsWorld::CreateFixedJoint(const FixedJointDefinition& definition) {
  BodyRecord* bodyA = state_->bodies.Find(definition.bodyA);
  BodyRecord* bodyB = state_->bodies.Find(definition.connectedBody);
  if (!bodyA || !bodyB || bodyA == bodyB) return {};
  b2WeldJointDef weld;
  // Takes both bodies' current poses as the ones to hold, anchored at bodyA's position.
  weld.Initialize(bodyA->body, bodyB->body, bodyA->body->GetPosition());
  weld.collideConnected = definition.enableCollision;
  // The record is added first because its index must be in the definition when Box2D creates the
  // joint.
  const JointId id = state_->joints.Add(JointRecord{});
  weld.userData.pointer = id.index;
  state_->joints.Get(id).joint = state_->world.CreateJoint(&weld);
  return id;
}

void PhysicsWorld::DestroyJoint(JointId id) {
  JointRecord* record = state_->joints.Find(id);
  if (!record) return;
  state_->world.DestroyJoint(record->joint);
  state_->joints.Remove(id);
}

bool PhysicsWorld::IsAlive(JointId id) const { return state_->joints.Find(id) != nullptr; }

}  // namespace zelvaro::physics
