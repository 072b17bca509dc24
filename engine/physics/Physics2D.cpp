/*
 * Forwards static calls to the PhysicsSystem of the current App, looked up on each call, so the
 * settings belong to that App and not to this class. Overlap queries return component pointers,
 * recovered from each collider's user data.
 */
#include "engine/physics/Physics2D.h"

#include <cstdint>

#include "engine/App.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"

namespace zelvaro {

namespace {

PhysicsSystem& System() { return App::Current().Service<PhysicsSystem>(); }

}  // namespace

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 point, float radius, int layerMask) {
  PhysicsSystem& system = System();
  // A changed object layer reaches the world only when synced, so without this the mask could
  // filter by an old layer.
  system.SyncLayers();
  std::vector<Collider2D*> found;
  // AllLayers, -1, converts to a mask with all 32 bits set.
  for (physics::ColliderId id :
       system.world().OverlapCircle(point, radius,
                                    static_cast<std::uint32_t>(layerMask),
                                    system.queriesHitTriggers)) {
    // Collider2D::Attach stored its own this pointer as the user data.
    found.push_back(reinterpret_cast<Collider2D*>(system.world().UserData(id)));
  }
  return found;
}

Collider2D* Physics2D::OverlapCircle(Vector2 point, float radius, int layerMask) {
  const std::vector<Collider2D*> found = OverlapCircleAll(point, radius, layerMask);
  return found.empty() ? nullptr : found.front();
}

bool Physics2D::queriesHitTriggers() { return System().queriesHitTriggers; }

void Physics2D::SetQueriesHitTriggers(bool hit) { System().queriesHitTriggers = hit; }

Vector2 Physics2D::gravity() { return System().world().Gravity(); }

void Physics2D::SetGravity(Vector2 gravity) { System().world().SetGravity(gravity); }

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  System().world().SetLayerCollision(layerA, layerB, !ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) {
  return !System().world().Layers().Collides(layerA, layerB);
}

}  // namespace zelvaro
