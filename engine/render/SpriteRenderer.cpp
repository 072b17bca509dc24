/*
 * Turns a sprite's size, pivot and transform into four world corners, and keeps the enabled
 * renderers in a list held as a service of the App, which OnEnable and OnDisable update.
 */
#include "engine/render/SpriteRenderer.h"

#include <cmath>
#include <numbers>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace zelvaro {

namespace {

struct EnabledSpriteRenderers {
  std::vector<SpriteRenderer*> renderers;
};

}  // namespace

std::array<Vector2, 4> SpriteRenderer::WorldCorners() const {
  const Transform& own = transform();
  const Vector3 scale = own.lossyScale();
  // A sprite 200 pixels wide at scale 1 gives width 2; with pivot.x 0.25 it runs from -0.5 to 1.5,
  // so the pivot lies at 0.
  const float width = sprite.size.x / Sprite::kPixelsPerUnit * scale.x;
  const float height = sprite.size.y / Sprite::kPixelsPerUnit * scale.y;
  const float left = -sprite.pivot.x * width, right = (1 - sprite.pivot.x) * width;
  const float bottom = -sprite.pivot.y * height, top = (1 - sprite.pivot.y) * height;
  const float flip_x = flipX ? -1.0f : 1.0f, flip_y = flipY ? -1.0f : 1.0f;
  const float radians = own.rotation() * std::numbers::pi_v<float> / 180;
  const float cosine = std::cos(radians), sine = std::sin(radians);
  const Vector2 origin = own.position().xy();
  const Vector2 local[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
  std::array<Vector2, 4> corners;
  for (int i = 0; i < 4; ++i) {
    // Flipping before rotating mirrors along the sprite's own axes. Index i still means the
    // unflipped corner, so skew[i] moves with it.
    const float x = local[i].x * flip_x, y = local[i].y * flip_y;
    corners[i] = origin + Vector2{x * cosine - y * sine, x * sine + y * cosine} + skew[i];
  }
  return corners;
}

const std::vector<SpriteRenderer*>& SpriteRenderer::AllEnabled(App& app) {
  return app.Service<EnabledSpriteRenderers>().renderers;
}

void SpriteRenderer::OnEnable() { app().Service<EnabledSpriteRenderers>().renderers.push_back(this); }

void SpriteRenderer::OnDisable() {
  // Erasing keeps the others in order; a renderer enabled again joins at the end.
  std::erase(app().Service<EnabledSpriteRenderers>().renderers, this);
}

}  // namespace zelvaro
