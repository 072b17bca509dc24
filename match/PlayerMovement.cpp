/*
 * Moves one avatar on the server and turns its owner's controls into commands. The control
 * handlers store or send input, Update sends the stored direction each frame, and the server's
 * Move, Jump and Kick act on the body or the ball after their checks. FixedUpdate then holds the
 * body inside its wall and publishes the vertical phase, while Update publishes the running phase;
 * the change handlers turn both into animations. Awake has to find the body first, since nearly
 * every step here is skipped without it.
 */
#include "match/PlayerMovement.h"

#include <cmath>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/find.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "match/BallController.h"
#include "match/EmoteManager.h"
#include "match/MatchScreen.h"
#include "match/OwnAvatarPrediction.h"
#include "match/rules/BackWall.h"
#include "match/rules/CardPower.h"
#include "match/rules/CommandInput.h"
#include "match/rules/KickForce.h"
#include "match/rules/MotionPhases.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkTime.h"
#include "net/NetworkTransform.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"

namespace zelvaro {

// A phone shows the server's bodies where the server says; it does not simulate them.
void PlayerMovement::OnStartClient() {
  if (!isServer() && rb_) rb_->SetBodyType(RigidbodyType2D::Kinematic);
}

void PlayerMovement::Awake() {
  rb_ = gameObject().GetComponent<Rigidbody2D>();
  if (gameObject().childCount() > 0) {
    animator_ = gameObject().GetChild(0)->GetComponent<Animator>();
  }
  // The member starts with a fixed 25 seconds; rebuilding the gate here makes it follow this
  // object's own freezePowerCooldown.
  freezeGate_ = rules::FreezePowerGate(freezePowerCooldown);
}

bool PlayerMovement::ActsOnBody() const {
  return isServer() && rb_;
}

void PlayerMovement::OnStartLocalPlayer() {
  SendCardPower();
  // An instance that is also the server moves the real body, so it needs no prediction. The second
  // test keeps a repeated call from adding another component.
  if (!isServer() && !prediction_) {
    prediction_ = gameObject().AddComponent<OwnAvatarPrediction>();
    prediction_->Attach(*this);
  }
}

void PlayerMovement::SendCardPower() {
  std::string card = SecurePlayerPrefs::Get(saved_state::SelectedPlayer());
  // The selected card's name picks the three stat keys. The stats are applied to the values this
  // phone holds now, and the server receives the finished numbers, which SetPower checks again.
  rules::CardPower power = rules::ApplyCardStats(
      {speed, jumpForce, ballx, bally}, SecurePlayerPrefs::Get(saved_state::CardSpeed(card)),
      SecurePlayerPrefs::Get(saved_state::CardJump(card)),
      SecurePlayerPrefs::Get(saved_state::CardShoot(card)));
  CmdSetpower(power.speed, power.jumpForce, power.ballx, power.bally);
}

void PlayerMovement::Update() {
  if (isServer()) {
    PublishHorizontalPhase();
    // The freeze timer runs on the server alone; clearing isFrozen lets Move and Jump act again.
    if (freeze_.Update(Time::time())) isFrozen = false;
  }
  // While the connection is down nothing is sent, but horizontalInput keeps its value, so sending
  // resumes with the control's current state.
  if (Owned() && identity()->client() != nullptr && identity()->client()->isConnected()) {
    SendMoveInput();
  }
}

void PlayerMovement::PublishHorizontalPhase() {
  if (!rb_) return;
  int phase = rules::HeadRunFor(rb_->velocity().x);
  // headRun is written only on a change. lastHorizontalPhase_ must therefore match what was last
  // published, which is why StartTimedFreeze sets both.
  if (phase == lastHorizontalPhase_) return;
  lastHorizontalPhase_ = phase;
  headRun = phase;
}

void PlayerMovement::SendMoveInput() {
  float x = gameObject().transform().position().x;
  CmdMove(rules::MoveInputAtWall(chosenRole.get(), x, horizontalInput));
}

void PlayerMovement::FixedUpdate() {
  if (!ActsOnBody()) return;
  KeepInsideBackWall();
  PublishVerticalPhase();
  CheckPendingFreeze();
}

void PlayerMovement::KeepInsideBackWall() {
  std::optional<Vector2> snapped = rules::BackWallSnap(chosenRole.get(), rb_->position());
  if (!snapped) return;
  float vy = rb_->velocity().y;
  // Only the horizontal speed is dropped, so an avatar pressed to the wall goes on rising or
  // falling: (4, 7) becomes (0, 7).
  rb_->SetVelocity({0.0f, vy});
  rb_->SetPosition(*snapped);
  RpcSnapPosition(*snapped, vy);
}

void PlayerMovement::PublishVerticalPhase() {
  verticalPhase = rules::VerticalPhaseFor(rb_->velocity().y);
}

void PlayerMovement::CheckPendingFreeze() {
  // A freeze that waits for landing starts on the physics step that finds the avatar grounded. The
  // flag is copied afterwards so that it shows the state this step left behind.
  if (freeze_.OnPhysicsStep(IsGrounded(), Time::time())) StartTimedFreeze();
  freezeWhenGrounded = freeze_.freezeWhenGrounded();
}

bool PlayerMovement::IsGrounded() const {
  // Without a probe point, a vertical speed below 0.01 in either direction counts as standing:
  // 0.005 is grounded, a fall at -3 is not. No body means not grounded.
  if (!groundCheck) return rb_ && std::fabs(rb_->velocity().y) < 0.01f;
  Vector3 probe = groundCheck->transform().position();
  return Physics2D::OverlapCircle(probe.xy(), groundCheckRadius, groundLayer) != nullptr;
}

void PlayerMovement::SetPower(float newSpeed, float newJump, float newballx, float newbally) {
  rules::CardPower power{newSpeed, newJump, newballx, newbally};
  // The four values are accepted or refused together; one refused set leaves the previous power
  // untouched.
  if (!rules::IsUsablePower(power)) return;
  speed = power.speed;
  jumpForce = power.jumpForce;
  ballx = power.ballx;
  bally = power.bally;
}

void PlayerMovement::Move(float h) {
  if (isFrozen || !rb_) return;
  // With the default speed of 200 and input 1 this gives 200 x 1 x 0.02 = 4 units/s. The vertical
  // speed is passed through so that running does not cut a jump short.
  float vx = rules::MoveVelocityX(speed, rules::SanitisedMoveInput(h), kPhysicsStep);
  rb_->SetVelocity({vx, rb_->velocity().y});
}

void PlayerMovement::Jump() {
  if (isFrozen || !rb_ || !IsGrounded()) return;
  // The take-off speed replaces the vertical speed instead of adding to it, so each jump starts
  // equally fast.
  rb_->SetVelocity({rb_->velocity().x, jumpForce});
}

void PlayerMovement::Kick(bool high) {
  double now = NetworkTime::time();
  if (!rules::PassesKickCooldown(now, lastKickCmdTime, kickCmdCooldown)) return;
  // Stamped before the ball is looked up, so an attempt that finds no ball still uses the
  // cooldown. High and ground kicks share it: after one at 10.00 s, another at 10.05 s falls
  // within the default 0.12 s.
  lastKickCmdTime = now;
  GameObject* ballObject = GameObject::FindWithTag("Ball");
  BallController* ball = ballObject ? ballObject->GetComponent<BallController>() : nullptr;
  if (ball == nullptr) return;
  float avatarX = gameObject().transform().position().x;
  float ballX = ballObject->transform().position().x;
  float ahead = rules::AttackDistance(chosenRole.get(), avatarX, ballX);
  Vector2 force = high ? rules::HighKickForce(ballx, bally, ahead) : rules::GroundKickForce(ballx);
  ball->TryKickFromPlayer(identity(), force);
}

void PlayerMovement::FreezeOpponent() {
  // The use is spent here, before an opponent is looked for.
  if (!freezeGate_.TryUse(Time::time())) return;
  for (PlayerMovement* other : FindObjectsOfType<PlayerMovement>()) {
    if (other->chosenRole.get() == chosenRole.get()) continue;
    // The opponent's own state decides whether the freeze starts now or waits for the ground;
    // CheckPendingFreeze picks up the waiting case.
    if (other->freeze_.OnFreezePower(other->IsGrounded(), Time::time())) other->StartTimedFreeze();
    other->freezeWhenGrounded = other->freeze_.freezeWhenGrounded();
  }
}

void PlayerMovement::StartTimedFreeze() {
  ShowFreezerEffects();
  isFrozen = true;
  headRun = rules::kHeadRunStanding;
  lastHorizontalPhase_ = rules::kHeadRunStanding;
}

// The freezer's power effect: the first child of its third child.
void PlayerMovement::ShowFreezerEffects() const {
  // This runs on the avatar being frozen, so the one with a different chosenRole is the one that
  // used the power.
  for (PlayerMovement* other : FindObjectsOfType<PlayerMovement>()) {
    if (other->chosenRole.get() == chosenRole.get()) continue;
    GameObject& freezer = other->gameObject();
    if (freezer.childCount() < 3 || freezer.GetChild(2)->childCount() < 1) continue;
    freezer.GetChild(2)->GetChild(0)->SetActive(true);
  }
}

void PlayerMovement::SetFrozenByMatch(bool frozen) {
  // The state machine is told as well as the flag, because Update clears isFrozen on the machine's
  // word.
  freeze_.SetFrozen(frozen);
  isFrozen = frozen;
}

// The owner's phone keeps its avatar inside the wall itself; a snap a round trip old would pull
// it back.
void PlayerMovement::SnapPosition(Vector2 pos, float vy) {
  if (isServer() || prediction_) return;
  if (rb_) {
    rb_->SetPosition(pos);
    rb_->SetVelocity({0.0f, vy});
  }
  if (auto* sync = gameObject().GetComponent<NetworkTransform>()) sync->Teleport(pos, {0.0f, vy});
}

void PlayerMovement::MoveLeftDown() {
  // Stored only; the next Update sends it. -1 is towards smaller x for both sides.
  if (Owned()) horizontalInput = -1.0f;
}
void PlayerMovement::MoveRightDown() {
  if (Owned()) horizontalInput = 1.0f;
}
void PlayerMovement::MoveStop() {
  if (Owned()) horizontalInput = 0.0f;
}
void PlayerMovement::JumpButton() {
  if (!Owned()) return;
  CmdJump();
  if (prediction_) prediction_->PressJump();
}
void PlayerMovement::TryKick() {
  // Sends the high kick without the reach check, sound and animation that PressKick adds.
  if (Owned()) CmdKickBall();
}
void PlayerMovement::shootButton() {
  PressKick(true);
}
void PlayerMovement::GroundShootButton() {
  PressKick(false);
}
void PlayerMovement::FreezeOpponentButton() {
  if (Owned()) CmdFreezeOpponent();
}

void PlayerMovement::SendEmote(const std::string& emoteName) {
  if (!Owned()) return;
  auto* relay = FindObjectOfType<EmoteManager>();
  if (relay == nullptr) {
    LogWarning("EmoteManager not found in scene!");
    return;
  }
  relay->CmdSendEmote(emoteName);
}

// The phone plays the kick at once, whether or not the server accepts it.
void PlayerMovement::PressKick(bool high) {
  if (!Owned() || !canball) return;
  high ? CmdKickBall() : CmdKickBallGround();
  play_sonund(3, true);
  // canball stays as it is; the marker comes back with the next SetBallInReach(true).
  ShowKickMarker(false);
  PlayNamedSound("Kick");
  if (GameObject* kick = find::name(&gameObject(), "kick_animation")) {
    if (auto* animator = kick->GetComponent<Animator>()) animator->SetTrigger("kick");
  }
}

// The kick-ready marker: on the ball, child 0 for side 1 and child 1 for side 2, its first child.
void PlayerMovement::ShowKickMarker(bool shown) const {
  GameObject* ball = GameObject::FindWithTag("Ball");
  std::size_t index = chosenRole.get() == "player1" ? 0 : 1;
  if (ball == nullptr || ball->childCount() <= index) return;
  GameObject* marker = ball->GetChild(index);
  if (marker->childCount() > 0) marker->GetChild(0)->SetActive(shown);
}

void PlayerMovement::SetBallInReach(bool inReach) {
  // Kept on every instance, not just the owner's, because ServerBot reads it on the server.
  canball = inReach;
  if (Owned()) ShowKickMarker(inReach);
}

void PlayerMovement::play_sonund(int sound, bool pl) {
  PlayBankSound(GameObject::Find("sounds_manager"), sound, pl);
}

void PlayerMovement::OnHeadRunChanged(int, int now) {
  if (!animator_) return;
  animator_->SetInteger("run", now == 2 ? 2 : now == 1 ? 1 : 0);
}

void PlayerMovement::OnVerticalPhaseChanged(int, int now) {
  // Played before the animator test, so an avatar without an animator is still heard.
  if (now == 1) PlayNamedSound("Jump");
  if (animator_) animator_->SetInteger("jump", now == 1 ? 1 : now == 2 ? 2 : 0);
}

}  // namespace zelvaro
