/*
 * Keeps a component's collider in the physics world in step with its settings. Attach finds the
 * nearest usable Rigidbody2D or creates a static body, converts the subclass's LocalShape into
 * that body's frame and registers the result; Detach undoes this and then has the system dispatch
 * what is pending. Awake must run first, since it sets the system_ pointer that Attach needs.
 * Setters other than SetMaterial store a value and rebuild through Refresh, so a disabled collider
 * picks the value up on its next enable.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"

namespace zelvaro {

namespace {

constexpr float kRadiansPerDegree = 0.017453292519943295f;

// A world point in the frame of a body placed at `body` (bodies have no scale).
Vector2 ToBodyFrame(const Transform& body, Vector3 world) {
  const Vector3 origin = body.position();
  // Turning by the negative angle undoes the body's rotation: for a body at (2, 0) turned 90
  // degrees, the world point (2, 3) gives dx 0, dy 3 and becomes (3, 0).
  const float angle = -body.rotation() * kRadiansPerDegree;
  const float dx = world.x - origin.x;
  const float dy = world.y - origin.y;
  return {dx * std::cos(angle) - dy * std::sin(angle), dx * std::sin(angle) + dy * std::cos(angle)};
}

}  // namespace

void Collider2D::SetOffset(Vector2 offset) {
  offset_ = offset;
  Refresh();
}

void Collider2D::SetTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  Refresh();
}

void Collider2D::SetMaterial(const PhysicsMaterial2D& material) {
  material_ = material;
  // Changes the live collider in place; going through Refresh would destroy and recreate it,
  // ending its current contacts.
  if (system_) system_->world().SetMaterial(collider_, material);
}

void Collider2D::SetDensity(float density) {
  density_ = density;
  Refresh();
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return attached_.get(); }

bool Collider2D::simulatedNow() const {
  if (!system_ || !system_->world().IsAlive(collider_)) return false;
  const physics::PhysicsWorld& world = system_->world();
  return world.Simulated(world.BodyOf(collider_));
}

Vector2 Collider2D::ClosestPoint(Vector2 point) const {
  if (!system_ || !system_->world().IsAlive(collider_)) return point;
  return system_->world().ClosestPoint(collider_, point);
}

bool Collider2D::IsTouching(const Collider2D& other) const {
  return system_ && system_->world().Touching(collider_, other.collider_);
}

void Collider2D::Awake() { system_ = &app().Service<PhysicsSystem>(); }

void Collider2D::OnEnable() { Attach(); }

void Collider2D::OnDisable() { Detach(); }

void Collider2D::OnDestroy() { Detach(); }

void Collider2D::Refresh() {
  if (!isActiveAndEnabled()) return;
  Detach();
  Attach();
}

void Collider2D::Reattach() {
  // Not attached: either failed geometry (it would fail again) or in the middle of Attach.
  if (!isActiveAndEnabled() || (collider_.IsNull() && ownBody_.IsNull())) return;
  Rigidbody2D* body = FindBody();
  // With no Rigidbody2D above, holding an own static body counts as being in the right place. The
  // collider must also still be alive, or it is rebuilt even though the body is the same.
  const bool sameBody = body ? body == attached_.get() : !ownBody_.IsNull();
  if (sameBody && system_->world().IsAlive(collider_)) return;
  Detach();
  Attach();
}

Rigidbody2D* Collider2D::FindBody() const {
  // Starts at the collider's own object, so a body there wins over one on a parent; retired bodies
  // are passed over and the search goes on upwards.
  for (const GameObject* object = &gameObject(); object; object = object->parent()) {
    for (Rigidbody2D* body : object->GetComponents<Rigidbody2D>()) {
      if (!body->retired()) return body;
    }
  }
  return nullptr;
}

void Collider2D::Attach() {
  physics::PhysicsWorld& world = system_->world();
  Rigidbody2D* body = FindBody();
  physics::BodyId target;
  if (body) {
    body->EnsureBody();
    target = body->bodyId();
  } else {
    physics::BodyDefinition own;
    own.type = physics::BodyType::Static;
    own.position = transform().position().xy();
    own.rotation = transform().rotation();
    ownBody_ = world.CreateBody(own);
    target = ownBody_;
    syncedPosition_ = transform().position().xy();
    syncedRotation_ = transform().rotation();
  }
  physics::ColliderDefinition definition;
  definition.shape = ShapeOnBody(body ? body->transform() : transform());
  definition.material = material_;
  definition.density = density_;
  definition.isTrigger = isTrigger_;
  definition.layer = gameObject().layer;
  definition.userData = reinterpret_cast<std::uintptr_t>(this);
  auto created = world.CreateCollider(target, definition);
  if (!created) {
    LogWarning("[Physics] collider of '" + name() +
               "' left out of the simulation: " + created.error().message);
    // Clearing the own body leaves both handles null, the state Reattach reads as failed geometry
    // and does not retry; Refresh still does.
    world.DestroyBody(ownBody_);
    ownBody_ = {};
    return;
  }
  collider_ = created.value();
  attached_ = body;
  appliedLayer_ = definition.layer;
  system_->Track(*this);
}

void Collider2D::Detach() {
  if (!system_) return;
  // Read before the handles are cleared, so that a collider that held nothing does not cause a
  // dispatch.
  const bool attached = !collider_.IsNull() || !ownBody_.IsNull();
  system_->world().DestroyCollider(collider_);
  collider_ = {};
  system_->world().DestroyBody(ownBody_);
  ownBody_ = {};
  attached_ = nullptr;
  system_->Untrack(*this);
  if (attached) system_->DispatchPending();
}

physics::Shape Collider2D::ShapeOnBody(const Transform& body) const {
  const Transform& own = transform();
  const Vector3 scale = own.lossyScale();
  auto place = [&](Vector2 local) {
    return ToBodyFrame(body, own.TransformPoint(Vector3(local.x, local.y, 0)));
  };
  auto placeAll = [&](std::vector<Vector2>& points) {
    for (Vector2& point : points) point = place(point);
  };
  physics::Shape shape = LocalShape();
  if (auto* circle = std::get_if<physics::CircleShape>(&shape)) {
    circle->center = place(circle->center);
    // A circle cannot become an ellipse, so the larger scale decides: radius 0.5 under scale (2,
    // -3) becomes 1.5.
    circle->radius *= std::max(std::fabs(scale.x), std::fabs(scale.y));
  } else if (auto* box = std::get_if<physics::BoxShape>(&shape)) {
    box->center = place(box->center);
    box->size = {box->size.x * std::fabs(scale.x), box->size.y * std::fabs(scale.y)};
    // Adds only the turn relative to the body: object at 50 degrees, body at 20, gives 30.
    box->rotation += own.rotation() - body.rotation();
  } else if (auto* polygon = std::get_if<physics::PolygonShape>(&shape)) {
    placeAll(polygon->points);
  } else if (auto* edge = std::get_if<physics::EdgeShape>(&shape)) {
    placeAll(edge->points);
  }
  return shape;
}

}  // namespace zelvaro
