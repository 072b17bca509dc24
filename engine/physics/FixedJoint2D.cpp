/*
 * Makes and destroys one weld in the physics world for the component. Changing the connected body
 * or the collision flag destroys the joint and makes a new one, which takes the bodies' poses at
 * that moment. Connect overwrites joint_ without destroying an old joint, so Disconnect has to run
 * before it.
 */
#include "engine/physics/FixedJoint2D.h"

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"

namespace zelvaro {

Rigidbody2D* FixedJoint2D::connectedBody() const {
  Rigidbody2D* body = connectedBody_.get();
  return body && !body->retired() ? body : nullptr;
}

void FixedJoint2D::SetConnectedBody(Rigidbody2D* body) {
  connectedBody_ = body;
  Disconnect();
  if (isActiveAndEnabled()) Connect();
}

void FixedJoint2D::SetEnableCollision(bool enable) {
  enableCollision_ = enable;
  Disconnect();
  if (isActiveAndEnabled()) Connect();
}

// Asks the world rather than testing joint_ for null, because the joint can end with either body
// and leave the handle stale.
bool FixedJoint2D::connected() const { return system_ && system_->world().IsAlive(joint_); }

void FixedJoint2D::Awake() { system_ = &app().Service<PhysicsSystem>(); }

void FixedJoint2D::OnEnable() { Connect(); }

void FixedJoint2D::OnDisable() { Disconnect(); }

void FixedJoint2D::OnDestroy() { Disconnect(); }

void FixedJoint2D::Connect() {
  Rigidbody2D* own = GetComponent<Rigidbody2D>();
  Rigidbody2D* other = connectedBody();
  if (!other) return;
  if (!own || own->retired()) {
    LogWarning("[Physics] fixed joint of '" + name() + "' needs a Rigidbody2D on its object");
    return;
  }
  own->EnsureBody();
  other->EnsureBody();
  physics::FixedJointDefinition joint;
  joint.bodyA = own->bodyId();
  joint.connectedBody = other->bodyId();
  joint.enableCollision = enableCollision_;
  joint_ = system_->world().CreateFixedJoint(joint);
}

void FixedJoint2D::Disconnect() {
  // Before Awake there is no system and so no joint to destroy.
  if (!system_) return;
  system_->world().DestroyJoint(joint_);
  joint_ = {};
}

}  // namespace zelvaro
