#pragma once

#include <string>

#include "common/base/Vector.h"
#include "engine/ObjectRef.h"
#include "engine/Routine.h"
#include "match/rules/GoalDetection.h"
#include "match/rules/GoalSequence.h"
#include "match/rules/HeadSqueeze.h"
#include "match/rules/KickReach.h"
#include "match/rules/NoBallRectangles.h"
#include "net/NetworkBehaviour.h"
#include "net/RemoteFunction.h"
#include "net/SyncVar.h"

namespace zelvaro {

class NetworkIdentity;
class PlayerMovement;
class Rigidbody2D;
class Transform;
class manager_online;

// The ball's authority on the match server: kick acceptance and force, speed limits, the
// no-ball rectangles, the head squeeze and lift, goals and the goal sequence. Phones mirror the
// freezes and show the trail and the head-squeeze indicator when told.
class BallController : public NetworkBehaviour {
 public:
  SyncVar<double> kickLockUntil{this, 0.0};  // network time before which no kick is accepted

  // Template settings.
  float maxSpeed = 25.0f;          // units/s
  float maxVerticalSpeed = 11.0f;  // units/s
  Vector2 player1Respawn{6.6f, -2.0f};
  Vector2 player2Respawn{-6.6f, -2.0f};
  Vector2 ballLeftServe{5.4f, -1.25f};
  Vector2 ballRightServe{-5.4f, -1.25f};
  float refSearchTimeout = 3.0f;   // real seconds
  rules::KickReachSettings reach;  // kickRange 0.9, front 1.0, rear 0.5
  float kickLockSeconds = 0.15f;
  float headRequiredSeconds = 0.3f;
  float headLiftAmount = 1.2f;   // units upwards
  rules::NoBallSettings noBall;  // rectangles inactive by default
  rules::GoalSequenceTimeline goalTimeline;

  ClientRpc<> RpcFreezeBallOnly{this, "RpcFreezeBallOnly", &BallController::FreezeBallOnly};
  ClientRpc<> RpcFreezePlayersOnly{this, "RpcFreezePlayersOnly",
                                   &BallController::FreezePlayersOnly};
  ClientRpc<> RpcUnfreezeObjects{this, "RpcUnfreezeObjects", &BallController::UnfreezeObjects};
  ClientRpc<bool> RpcSetTrailActive{this, "RpcSetTrailActive", &BallController::SetTrailActive};
  ClientRpc<bool> RpcSetHeadUI{this, "RpcSetHeadUI", &BallController::SetHeadUI};
  TargetRpc<> TargetOnKickAccepted{this, "TargetOnKickAccepted", &BallController::KickAccepted};

  // Server: judges a kick of the avatar with that identity and applies `force` (force units,
  // over the next physics step) when accepted.
  bool TryKickFromPlayer(NetworkIdentity* kicker, Vector2 force);
  bool IsInKickRange(const Transform* player) const;
  float ComputeDynamicKickThreshold(const Transform* player) const;
  bool IsAheadOfPlayer(const Transform* player) const;

  // State, readable by tests and the match's visuals.
  bool gollll() const { return armed_; }
  const std::string& target() const { return target_; }
  const rules::HeadSqueeze& headSqueeze() const { return squeeze_; }

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;
  void OnStartServer() override;
  void OnStartClient() override;
  void OnTriggerEnter2D(Collider2D& other) override;
  void OnTriggerStay2D(Collider2D& other) override;
  void OnTriggerExit2D(Collider2D& other) override;

 private:
  Routine ReferenceSearch();
  void FillReferences();
  Routine GoalSequenceRun();
  bool BothGrounded() const;
  void Apply(rules::GoalActions actions);
  void FreezePlayersOnServer(bool frozen);
  void ResetPositions();
  void ApplySpeedLimits();
  void ApplyNoBallRectangles();
  void LiftIfSqueezed();
  void ReleaseSticking();
  bool WarnUnlessServer(const char* operation) const;

  void FreezeBallOnly();
  void FreezePlayersOnly();
  void UnfreezeObjects();
  void SetTrailActive(bool active);
  void SetHeadUI(bool active);
  void KickAccepted() {}

  ObjectRef<Rigidbody2D> rb_;
  ObjectRef<manager_online> manager_;
  ObjectRef<Rigidbody2D> player1RB_;
  ObjectRef<Rigidbody2D> player2RB_;
  ObjectRef<PlayerMovement> player1PM_;
  ObjectRef<PlayerMovement> player2PM_;
  bool armed_ = true;
  std::string target_ = "left";
  rules::HeadSqueeze squeeze_;
  rules::SafePoint safe_;
  rules::GoalSequence sequence_;
};

}  // namespace zelvaro
