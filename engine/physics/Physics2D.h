#pragma once

// World-wide physics settings and queries of the current App (App::Current()).

#include <vector>

#include "common/base/Vector.h"

namespace zelvaro {

class Collider2D;

class Physics2D {
 public:
  Physics2D() = delete;

  // Bit n stands for layer n.
  static constexpr int AllLayers = -1;

  // The first collider, in creation order, that overlaps the circle and whose object's layer is
  // in layerMask; null when none does. Only colliders in the simulation count (enabled, on
  // active objects, bodies simulated); trigger colliders count while queriesHitTriggers() holds.
  static Collider2D* OverlapCircle(Vector2 point, float radius, int layerMask = AllLayers);
  // All of them, in creation order.
  static std::vector<Collider2D*> OverlapCircleAll(Vector2 point, float radius,
                                                   int layerMask = AllLayers);

  // Default true.
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  // Units/s²; default (0, -9.81).
  static Vector2 gravity();
  static void SetGravity(Vector2 gravity);

  // Colliders on these two layers (0..31) stop touching and reporting each other, or start
  // again. Every pair touches by default.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
};

}  // namespace zelvaro
