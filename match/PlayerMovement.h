#pragma once

#include <string>

#include "common/base/Vector.h"
#include "engine/ObjectRef.h"
#include "match/rules/FreezeMachine.h"
#include "match/rules/FreezePowerGate.h"
#include "net/NetworkBehaviour.h"
#include "net/RemoteFunction.h"
#include "net/SyncVar.h"

namespace zelvaro {

class Animator;
class OwnAvatarPrediction;
class Rigidbody2D;

// The controller of a player's avatar. On the match server it runs the avatar's commands on
// its body (running, jumping from the ground, kicks through the ball's rules with a per-avatar
// cooldown, the freeze power), keeps it inside its back wall and publishes its movement phases.
// On the owner's phone it turns the controls into commands; on every phone it drives the run
// and jump animations.
class PlayerMovement : public NetworkBehaviour {
 public:
  // Seconds of the physics step the move velocity is worked out for.
  static constexpr float kPhysicsStep = 0.02f;

  // Synchronised, in wire order.
  SyncVar<float> speed{this, 200.0f};     // units/s = speed x input x physics step
  SyncVar<float> jumpForce{this, 11.0f};  // take-off speed, units/s
  SyncVar<float> ballx{this, 0.0f};       // this side's kick force, horizontal part
  SyncVar<float> bally{this, 0.0f};       // vertical part of the full kick force
  SyncVar<std::string> chosenRole{this, ""};
  SyncVar<bool> isFrozen{this, false};
  SyncVar<bool> freezeWhenGrounded{this, false};
  SyncVar<int> headRun{this, 0, &PlayerMovement::OnHeadRunChanged};
  SyncVar<int> verticalPhase{this, 0, &PlayerMovement::OnVerticalPhaseChanged};
  SyncVar<double> lastKickCmdTime{this, 0.0};

  // Template settings.
  float kickCmdCooldown = 0.12f;      // seconds of network time between kick commands
  ObjectRef<GameObject> groundCheck;  // a point at the feet; absent: grounded = not moving up
  float groundCheckRadius = 0.1f;
  int groundLayer = 0;                // layer mask of what counts as ground
  float freezePowerCooldown = 25.0f;  // seconds between two uses of the freeze power

  // The controls' value: -1, 0 or 1 (world direction), sent every frame by the owner.
  float horizontalInput = 0.0f;
  // The ball is inside this avatar's kick-reach area, as this instance's physics sees it.
  bool canball = false;

  Command<float, float, float, float> CmdSetpower{this, "CmdSetpower", &PlayerMovement::SetPower};
  // Sent every frame with the current input: a lost one is replaced by the next, never resent.
  Command<float> CmdMove{this, "CmdMove", &PlayerMovement::Move, Ownership::Required,
                         Channel::Unreliable};
  Command<> CmdJump{this, "CmdJump", &PlayerMovement::Jump};
  Command<> CmdKickBall{this, "CmdKickBall", &PlayerMovement::KickBall};
  Command<> CmdKickBallGround{this, "CmdKickBallGround", &PlayerMovement::KickBallGround};
  Command<> CmdFreezeOpponent{this, "CmdFreezeOpponent", &PlayerMovement::FreezeOpponent};
  // Sent every physics step while the avatar leans on its back wall; the snapshots carry the
  // same position, so a lost one needs no resend.
  ClientRpc<Vector2, float> RpcSnapPosition{this, "RpcSnapPosition", &PlayerMovement::SnapPosition,
                                            Channel::Unreliable};

  // The operations the on-screen controls call; they act on the local player's avatar only.
  void MoveLeftDown();
  void MoveRightDown();
  void MoveStop();
  void JumpButton();
  void TryKick();
  void shootButton();
  void GroundShootButton();
  void FreezeOpponentButton();
  // Sends an emote through the scene's EmoteManager (warns "EmoteManager not found in scene!"
  // without one).
  void SendEmote(const std::string& emoteName);

  // Server: the bodies of the commands above, with the checks a phone's commands meet. The
  // server calls them itself for a side it plays with its bot.
  void SetPower(float newSpeed, float newJump, float newballx, float newbally);
  void Move(float h);
  void Jump();
  void KickBall() { Kick(true); }
  void KickBallGround() { Kick(false); }
  void FreezeOpponent();

  bool IsGrounded() const;
  Rigidbody2D* body() const { return rb_.get(); }
  // Server: the goal sequence freezes and frees the avatar.
  void SetFrozenByMatch(bool frozen);
  // The kick-reach area reports the ball.
  void SetBallInReach(bool inReach);

  // Starts or stops the sound at a 1-based position of "sounds_manager".
  static void play_sonund(int sound, bool pl);

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnStartLocalPlayer() override;
  void OnStartClient() override;

 private:
  bool Owned() const { return isLocalPlayer(); }
  bool ActsOnBody() const;
  void SendCardPower();
  void PublishHorizontalPhase();
  void SendMoveInput();
  void KeepInsideBackWall();
  void PublishVerticalPhase();
  void CheckPendingFreeze();
  void StartTimedFreeze();
  void ShowFreezerEffects() const;
  void Kick(bool high);
  void ShowKickMarker(bool shown) const;
  void PressKick(bool high);
  void SnapPosition(Vector2 pos, float vy);

  void OnHeadRunChanged(int, int now);
  void OnVerticalPhaseChanged(int, int now);

  ObjectRef<Rigidbody2D> rb_;
  ObjectRef<Animator> animator_;
  // The owner's phone: moves this avatar ahead of the server.
  ObjectRef<OwnAvatarPrediction> prediction_;
  rules::FreezeMachine freeze_;
  rules::FreezePowerGate freezeGate_{25.0};
  int lastHorizontalPhase_ = 0;
};

}  // namespace zelvaro
