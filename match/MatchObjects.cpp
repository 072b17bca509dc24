/*
 * Assembles the networked objects of a match from the numbers in MatchSceneSettings. An avatar is
 * made in three steps, body, children and controller, and the last looks up the "GroundCheck"
 * child that the second created. The builders add NetworkIdentity before any other component, and
 * the objects that move get their NetworkTransform last.
 */
#include "match/MatchObjects.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "match/BallController.h"
#include "match/BallSticky.h"
#include "match/EmoteManager.h"
#include "match/KickReachArea.h"
#include "match/PlayerMovement.h"
#include "match/manager_online.h"
#include "match/templates/MatchLayers.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkTransform.h"

namespace zelvaro {
namespace {

// The position is relative to the parent; left out, it is zero and the child sits on the parent's
// origin.
GameObject* Child(GameObject* parent, const char* name, Vector3 position = {}) {
  GameObject* child = GameObject::Create(name, parent);
  child->transform().localPosition = position;
  return child;
}

// Serves solid shapes and trigger areas alike. The trigger areas are made without a material,
// since nothing bounces off them.
CircleCollider2D* Circle(GameObject* object, Vector2 offset, float radius, bool trigger,
                         PhysicsMaterial2D material = {}) {
  auto* circle = object->AddComponent<CircleCollider2D>();
  circle->SetRadius(radius);
  circle->SetOffset(offset);
  circle->SetTrigger(trigger);
  circle->SetMaterial(material);
  return circle;
}

void AddAvatarBody(GameObject* avatar, const AvatarDef& def) {
  auto* body = avatar->AddComponent<Rigidbody2D>();
  body->SetMass(def.mass);
  // With free rotation an off-centre hit would tip the avatar over and swing the ground probe away
  // from under it.
  body->SetFreezeRotation(true);
  PhysicsMaterial2D material{def.friction, def.restitution};
  Circle(avatar, {0, def.headOffsetY}, def.headRadius, false, material);
  auto* box = avatar->AddComponent<BoxCollider2D>();
  // The definition holds half extents and the collider takes full ones: a half width of 0.3
  // becomes a width of 0.6.
  box->SetSize({2 * def.bodyHalfWidth, 2 * def.bodyHalfHeight});
  box->SetOffset({0, def.bodyOffsetY});
  box->SetMaterial(material);
}

// Creation order is child order, so a child inserted in the middle moves the positions of those
// after it.
void AddAvatarChildren(GameObject* avatar, Role side, const AvatarDef& def) {
  Child(avatar, "Body")->AddComponent<Animator>();
  Child(avatar, "kick_animation")->AddComponent<Animator>();
  Child(Child(avatar, "power"), "freeze_effect")->SetActive(false);
  Child(Child(avatar, "HeadAttachment"), "EyeCry")->AddComponent<Animator>();
  Child(avatar, "GroundCheck", {0, def.groundCheckOffsetY, 0});
  GameObject* kickArea = Child(avatar, "KickArea");
  // SetUpPhysics makes this layer ignore ground, walls, avatars and the other areas, while
  // contacts with the ball's layer still count.
  kickArea->layer = kAvatarAreaLayer;
  Circle(kickArea, {}, def.kickAreaRadius, true);
  // Looks for the PlayerMovement only when a contact comes, so it can be added before the
  // controller exists.
  kickArea->AddComponent<KickReachArea>();
  GameObject* head = Child(avatar, side == Role::Player1 ? "Head1" : "Head2");
  head->tag = side == Role::Player1 ? "headpl1" : "headpl2";
  head->layer = kAvatarAreaLayer;
  // The child stays at the avatar's origin, so the same offset puts this trigger on the centre of
  // the solid head circle.
  Circle(head, {0, def.headOffsetY}, def.headAreaRadius, true);
}

void AddAvatarController(GameObject* avatar, Role side, const AvatarDef& def) {
  auto* controller = avatar->AddComponent<PlayerMovement>();
  controller->speed = def.speed;
  controller->jumpForce = def.jumpForce;
  controller->ballx = KickBaseX(def, side == Role::Player1);
  controller->bally = def.kickUpY;
  // EmoteManager::Relay compares this text with "player1" and "player2" to find the sender's side;
  // with any other text the avatar's emotes would be ignored.
  controller->chosenRole = std::string(RoleTag(side));
  controller->kickCmdCooldown = def.kickCmdCooldown;
  controller->groundCheck = avatar->FindChild("GroundCheck");
  controller->groundCheckRadius = def.groundCheckRadius;
  // A mask with the bit of the ground layer, not the layer's index.
  controller->groundLayer = static_cast<int>(LayerBit(kGroundLayer));
  controller->freezePowerCooldown = def.freezePowerCooldown;
}

}  // namespace

GameObject* BuildAvatar(Role side, const MatchSceneSettings& settings) {
  GameObject* avatar = GameObject::Create(std::string(RoleTag(side)));
  avatar->tag = std::string(RoleTag(side));
  avatar->layer = kAvatarLayer;
  avatar->AddComponent<NetworkIdentity>();
  AddAvatarBody(avatar, settings.avatar);
  AddAvatarChildren(avatar, side, settings.avatar);
  AddAvatarController(avatar, side, settings.avatar);
  avatar->AddComponent<NetworkTransform>();
  return avatar;
}

GameObject* BuildBall(const MatchSceneSettings& settings) {
  const BallDef& def = settings.ball;
  GameObject* ball = GameObject::Create("Ball");
  ball->tag = "Ball";
  ball->layer = kBallLayer;
  ball->AddComponent<NetworkIdentity>();
  auto* body = ball->AddComponent<Rigidbody2D>();
  body->SetMass(def.mass);
  body->SetLinearDamping(def.linearDamping);
  body->SetAngularDamping(def.angularDamping);
  // A fast ball could otherwise jump over a thin collider between two steps: at 30 units a second
  // it moves 0.6 units in a step of 0.02 s.
  body->SetContinuousCollision(true);
  Circle(ball, {}, def.radius, false, {def.friction, def.restitution});
  // Must run before "Trail" is created, which would otherwise take child position 0.
  for (const char* marker : {"marker_player1", "marker_player2"}) {
    Child(Child(ball, marker), "kick_ready")->SetActive(false);
  }
  Child(ball, "Trail");
  auto* controller = ball->AddComponent<BallController>();
  controller->player1Respawn = settings.points.player1Respawn;
  controller->player2Respawn = settings.points.player2Respawn;
  controller->ballLeftServe = settings.points.ballLeftServe;
  controller->ballRightServe = settings.points.ballRightServe;
  if (settings.ballSticks) ball->AddComponent<BallSticky>();
  ball->AddComponent<NetworkTransform>();
  return ball;
}

GameObject* BuildMatchState(const MatchSceneSettings& settings) {
  GameObject* state = GameObject::Create("manager_online");
  state->tag = "manager_online";
  state->AddComponent<NetworkIdentity>();
  auto* manager = state->AddComponent<manager_online>();
  manager->timer = settings.matchSeconds;
  manager->pregameDuration = settings.pregameSeconds;
  return state;
}

// Has no NetworkTransform: the relay shares only its synchronised fields, not a place in the
// world.
GameObject* BuildEmoteManager() {
  GameObject* relay = GameObject::Create("EmoteManager");
  relay->AddComponent<NetworkIdentity>();
  relay->AddComponent<EmoteManager>();
  return relay;
}

}  // namespace zelvaro
