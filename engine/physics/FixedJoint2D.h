#pragma once

// Holds this object's Rigidbody2D rigidly to another body at their pose when the joint is made
// (when enabled with a connected body, or when the connected body is set while enabled). Break
// it by destroying or disabling the component. The joint ends by itself when either body is
// destroyed; connectedBody() then reads null.

#include "engine/Behaviour.h"
#include "engine/ObjectRef.h"
#include "engine/physics/PhysicsHandles.h"

namespace zelvaro {

class PhysicsSystem;
class Rigidbody2D;

class FixedJoint2D : public Behaviour {
 public:
  Rigidbody2D* connectedBody() const;
  void SetConnectedBody(Rigidbody2D* body);
  // Whether the two bodies keep colliding with each other. Default false.
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool enable);
  // The joint holds the bodies now.
  bool connected() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Connect();
  void Disconnect();

  PhysicsSystem* system_ = nullptr;
  ObjectRef<Rigidbody2D> connectedBody_;
  bool enableCollision_ = false;
  physics::JointId joint_;
};

}  // namespace zelvaro
