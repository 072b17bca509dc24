/*
 * Runs the ball on the server and shows the results on phones. Physics callbacks feed goals and
 * head contact in, FixedUpdate limits speed and keeps the ball out of the no-ball areas, and
 * Update lifts a squeezed ball. A goal starts a coroutine that asks sequence_ for actions frame by
 * frame; Apply carries them out on the server's bodies and repeats freezes, trail and unfreeze to
 * phones through RPCs. armed_ spans that whole run, and safe_ is refreshed whenever the ball is
 * deliberately placed somewhere new.
 */
#include "match/BallController.h"

#include "common/base/Log.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/find.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "match/BallSticky.h"
#include "match/MatchScreen.h"
#include "match/PlayerMovement.h"
#include "match/manager_online.h"
#include "match/rules/BallSpeedLimits.h"
#include "match/rules/KickAcceptance.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkTime.h"

namespace zelvaro {
namespace {

double RealNow() {
  return Time::realtimeSinceStartup();
}

// Accepts null, so a missing player or ball does not stop the others from being frozen or
// released.
void SetSimulated(Rigidbody2D* body, bool simulated) {
  if (body != nullptr) body->SetSimulated(simulated);
}

Rigidbody2D* BodyTagged(std::string_view tag) {
  GameObject* object = GameObject::FindWithTag(tag);
  return object ? object->GetComponent<Rigidbody2D>() : nullptr;
}

PlayerMovement* ControllerTagged(std::string_view tag) {
  GameObject* object = GameObject::FindWithTag(tag);
  return object ? object->GetComponent<PlayerMovement>() : nullptr;
}

}  // namespace

// A phone shows the server's bodies where the server says; it does not simulate them.
void BallController::OnStartClient() {
  if (!isServer() && rb_) rb_->SetBodyType(RigidbodyType2D::Kinematic);
}

void BallController::Awake() {
  rb_ = gameObject().GetComponent<Rigidbody2D>();
}

// Returns true when the caller must stop, so it reads as an early-return condition.
bool BallController::WarnUnlessServer(const char* operation) const {
  if (isServer()) return false;
  LogWarning(std::string("[BallController] ") + operation + " runs on the server only.");
  return true;
}

void BallController::OnStartServer() {
  StartCoroutine(ReferenceSearch());
  Vector2 start = rb_ ? rb_->position() : gameObject().transform().position().xy();
  // Gives the no-ball check a point to work with from the first physics step, before any reset or
  // lift has set one.
  safe_ = {start, true};
}

Routine BallController::ReferenceSearch() {
  float elapsed = 0;
  while (elapsed < refSearchTimeout) {
    FillReferences();
    // The two PlayerMovement references are not part of this test; FillReferences looks for them
    // again when a trigger or goal sequence calls it.
    if (manager_ && player1RB_ && player2RB_) co_return;
    co_await NextFrame();
    // Unscaled time keeps the time-out in real seconds even when the game's time scale changes.
    elapsed += Time::unscaledDeltaTime();
  }
  if (!manager_) {
    LogWarning("[BallController][Server] manager_online not found (will keep trying on demand).");
  }
  if (!player1RB_) LogWarning("[BallController][Server] player1 RB not found (will lazy-find).");
  if (!player2RB_) LogWarning("[BallController][Server] player2 RB not found (will lazy-find).");
}

void BallController::FillReferences() {
  if (!manager_) {
    GameObject* object = GameObject::FindWithTag("manager_online");
    if (object != nullptr) manager_ = object->GetComponent<manager_online>();
  }
  // If either half is missing, both are looked up again, so body and controller are taken from the
  // same tag at the same moment.
  if (!player1RB_ || !player1PM_) {
    player1RB_ = BodyTagged("player1");
    player1PM_ = ControllerTagged("player1");
  }
  if (!player2RB_ || !player2PM_) {
    player2RB_ = BodyTagged("player2");
    player2PM_ = ControllerTagged("player2");
  }
}

void BallController::OnTriggerEnter2D(Collider2D& other) {
  if (!isServer()) return;
  FillReferences();
  if (!manager_) {
    LogWarning("[BallController][Server] Missing refs in OnTriggerEnter; skipping.");
    return;
  }
  std::optional<rules::Goal> goal = rules::DetectGoal(armed_, other.gameObject().tag);
  if (!goal) return;
  // Cleared before the sequence starts and handed to DetectGoal above, so that a second trigger
  // during the celebration can be told from a fresh goal. The Rearm action sets it again.
  armed_ = false;
  auto& score = goal->scorer == Role::Player1 ? manager_->goal_player1 : manager_->goal_player2;
  score = score + 1;
  target_ = std::string(rules::ServeTargetName(goal->target));
  StartCoroutine(GoalSequenceRun());
}

// Real time throughout; the match clock keeps running.
Routine BallController::GoalSequenceRun() {
  sequence_ = rules::GoalSequence(goalTimeline);
  Apply(sequence_.Begin(RealNow()));
  FillReferences();
  while (true) {
    // The actions are applied before Running is tested, so those returned by the finishing step
    // are still carried out.
    Apply(sequence_.Advance(RealNow(), BothGrounded()));
    if (!sequence_.Running()) co_return;
    co_await NextFrame();
  }
}

// A player without a known controller counts as grounded: with one missing the other decides
// alone, and with both missing the result is true.
bool BallController::BothGrounded() const {
  bool first = !player1PM_ || player1PM_->IsGrounded();
  bool second = !player2PM_ || player2PM_->IsGrounded();
  return first && second;
}

// One step may carry several actions, and their order here matters. Freezes come before the reset
// and Unfreeze after it, so bodies are moved while they are not simulated. The trail goes off
// before the ball jumps to its serve point and on again afterwards.
void BallController::Apply(rules::GoalActions actions) {
  using rules::GoalAction;
  if (actions.Has(GoalAction::FreezeBall)) {
    SetSimulated(rb_.get(), false);
    RpcFreezeBallOnly();
  }
  if (actions.Has(GoalAction::FreezePlayers)) {
    FreezePlayersOnServer(true);
    RpcFreezePlayersOnly();
  }
  if (actions.Has(GoalAction::TrailOff)) RpcSetTrailActive(false);
  if (actions.Has(GoalAction::ResetPositions)) ResetPositions();
  if (actions.Has(GoalAction::TrailOn)) RpcSetTrailActive(true);
  if (actions.Has(GoalAction::Unfreeze)) {
    SetSimulated(rb_.get(), true);
    FreezePlayersOnServer(false);
    RpcUnfreezeObjects();
  }
  if (actions.Has(GoalAction::Rearm)) armed_ = true;
}

void BallController::FreezePlayersOnServer(bool frozen) {
  SetSimulated(player1RB_.get(), !frozen);
  SetSimulated(player2RB_.get(), !frozen);
  for (const char* tag : {"player1", "player2"}) {
    if (PlayerMovement* controller = ControllerTagged(tag)) controller->SetFrozenByMatch(frozen);
  }
}

void BallController::ResetPositions() {
  if (!player1RB_) player1RB_ = BodyTagged("player1");
  if (!player2RB_) player2RB_ = BodyTagged("player2");
  if (player1RB_) {
    player1RB_->SetVelocity({});
    player1RB_->SetPosition(player1Respawn);
  }
  if (player2RB_) {
    player2RB_->SetVelocity({});
    player2RB_->SetPosition(player2Respawn);
  }
  if (!rb_) return;
  // Must come before the ball is moved, or the joint would still tie it to an avatar that has just
  // been sent to its respawn point.
  ReleaseSticking();
  rb_->SetVelocity({});
  rb_->SetAngularVelocity(0);
  // With the default settings "right" serves from x = -5.4, and any other name serves from x =
  // 5.4.
  rb_->SetPosition(target_ == "right" ? ballRightServe : ballLeftServe);
  // Replaces the point remembered from before the goal, so a later expulsion does not refer back
  // to the old rally.
  safe_ = {rb_->position(), true};
}

// Speed is limited first, so the rectangle check works with the velocity that the ball will really
// keep.
void BallController::FixedUpdate() {
  if (!isServer() || !rb_) return;
  ApplySpeedLimits();
  ApplyNoBallRectangles();
}

void BallController::ApplySpeedLimits() {
  Vector2 limited = rules::LimitBallVelocity(rb_->velocity(), maxSpeed, maxVerticalSpeed);
  if (!(limited == rb_->velocity())) rb_->SetVelocity(limited);
}

void BallController::ApplyNoBallRectangles() {
  // A frozen ball is left where the goal sequence put it.
  if (!rb_->simulated()) return;
  auto expelled = rules::ApplyNoBallRectangles(noBall, safe_, rb_->position(), rb_->velocity());
  if (!expelled) return;
  rb_->SetPosition(expelled->position);
  rb_->SetVelocity(expelled->velocity);
  rb_->SetAngularVelocity(0);
}

void BallController::OnTriggerStay2D(Collider2D& other) {
  if (!isServer()) return;
  // Contact time is fed in by physics steps, while Update decides on the lift; squeeze_ carries
  // the state between the two.
  if (squeeze_.OnStay(other.gameObject().tag, Time::fixedDeltaTime())) RpcSetHeadUI(true);
}

void BallController::OnTriggerExit2D(Collider2D& other) {
  if (!isServer()) return;
  if (squeeze_.OnExit(other.gameObject().tag)) RpcSetHeadUI(false);
}

void BallController::Update() {
  if (isServer()) LiftIfSqueezed();
}

void BallController::LiftIfSqueezed() {
  if (!squeeze_.ShouldLift(headRequiredSeconds)) return;
  if (rb_) {
    ReleaseSticking();
    Vector2 lifted = rules::LiftedBallPosition(rb_->position(), headLiftAmount);
    rb_->SetPosition(lifted);
    rb_->SetVelocity({});
    rb_->SetAngularVelocity(0);
    // If the lifted position is itself forbidden, the earlier safe point stays, so the ball is
    // never sent back to a point inside a rectangle by this lift.
    if (!rules::InsideForbidden(noBall, lifted)) safe_ = {lifted, true};
  }
  // Done even without a ball body, so the squeeze state and the phones' indicator are cleared
  // either way.
  squeeze_.Release();
  RpcSetHeadUI(false);
}

void BallController::ReleaseSticking() {
  if (auto* sticky = gameObject().GetComponent<BallSticky>()) sticky->Release();
}

// Collects all the facts first and lets EvaluateKick judge them, so a refused kick changes nothing
// on the ball, the joint or the lock.
bool BallController::TryKickFromPlayer(NetworkIdentity* kicker, Vector2 force) {
  if (WarnUnlessServer("TryKickFromPlayer")) return false;
  GameObject* kickerObject = kicker ? &kicker->gameObject() : nullptr;
  rules::KickConditions conditions;
  conditions.ballBodyExists = static_cast<bool>(rb_);
  conditions.ballSimulated = rb_ && rb_->simulated();
  conditions.kickerGiven = kickerObject != nullptr;
  conditions.headSqueezed = squeeze_.BothTouching();
  conditions.ballInForbiddenArea = rb_ && rules::InsideForbidden(noBall, rb_->position());
  conditions.now = NetworkTime::time();
  conditions.kickLockUntil = kickLockUntil;
  conditions.kickerHasController =
      kickerObject != nullptr && kickerObject->GetComponent<PlayerMovement>() != nullptr;
  conditions.inKickRange = kickerObject != nullptr && IsInKickRange(&kickerObject->transform());
  // Past this point rb_ and kicker are used without a null check. This relies on the verdict
  // refusing a kick when ballBodyExists or kickerGiven is false.
  if (rules::EvaluateKick(conditions) != rules::KickVerdict::Accepted) return false;
  ReleaseSticking();
  // Clearing the old motion makes the shot depend on the given force alone, not on how the ball
  // came in.
  rb_->SetVelocity({});
  rb_->SetAngularVelocity(0);
  rb_->AddForce(force, ForceMode2D::Force);
  // Uses the same clock reading that was judged: a kick accepted at 10.0 with the default 0.15
  // blocks others until about 10.15.
  kickLockUntil = conditions.now + kickLockSeconds;
  // An avatar without a client connection can still kick; there is just nobody to notify.
  if (NetworkConnection* owner = kicker->connectionToClient()) TargetOnKickAccepted(*owner);
  return true;
}

bool BallController::IsAheadOfPlayer(const Transform* player) const {
  if (player == nullptr) return false;
  return rules::IsAheadOfPlayer(player->gameObject().tag, player->position().x,
                                gameObject().transform().position().x);
}

// Without a player there is no ahead or behind to choose by, so the plain kickRange applies.
float BallController::ComputeDynamicKickThreshold(const Transform* player) const {
  if (player == nullptr) return reach.kickRange;
  return rules::ComputeDynamicKickThreshold(reach, IsAheadOfPlayer(player));
}

bool BallController::IsInKickRange(const Transform* player) const {
  if (WarnUnlessServer("IsInKickRange") || player == nullptr) return false;
  return rules::IsInKickRange(player->position().xy(), gameObject().transform().position().xy(),
                              ComputeDynamicKickThreshold(player));
}

// Handles the RPC on a phone. The server returns early because Apply has already changed its own
// body.
void BallController::FreezeBallOnly() {
  if (isServer()) return;
  if (!rb_) rb_ = gameObject().GetComponent<Rigidbody2D>();
  SetSimulated(rb_.get(), false);
}

// Looks the players up by tag because the cached references are filled on the server's paths, not
// on a phone.
void BallController::FreezePlayersOnly() {
  if (isServer()) return;
  SetSimulated(BodyTagged("player1"), false);
  SetSimulated(BodyTagged("player2"), false);
}

void BallController::UnfreezeObjects() {
  if (isServer()) return;
  SetSimulated(rb_.get(), true);
  SetSimulated(BodyTagged("player1"), true);
  SetSimulated(BodyTagged("player2"), true);
}

// Switching the trail on also plays the referee sound, so the sequence's TrailOn action gives
// phones both at once.
void BallController::SetTrailActive(bool active) {
  if (GameObject* trail = find::name(&gameObject(), "Trail")) trail->SetActive(active);
  if (active) PlayNamedSound("Referee");
}

void BallController::SetHeadUI(bool active) {
  // This method switches the indicator off itself, so the search has to include inactive objects
  // to find it again.
  if (GameObject* indicator = GameObject::FindIncludingInactive("tach2head_set")) {
    indicator->SetActive(active);
  }
  GameObject* shadow = GameObject::FindWithTag("ball_shadow");
  if (shadow != nullptr && shadow->childCount() > 0) shadow->GetChild(0)->SetActive(active);
}

}  // namespace zelvaro
