/*
 * Converts between world units and screen pixels for an orthographic view and tracks the enabled
 * cameras of each App. Both conversions share pixelRect and worldUnitsPerPixel, so they stay
 * inverse to each other while the viewport has a height. OnEnable and OnDisable maintain the list
 * that AllCameras and main read.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Screen.h"

namespace zelvaro {

namespace {

// Cameras of an App in the order they were enabled; the renderer sorts by depth.
struct EnabledCameras {
  // Borrowed pointers; OnDisable must remove a camera before it goes away.
  std::vector<Camera*> cameras;
};

}  // namespace

// rect holds fractions of the screen: a width of 0.5 on an 800 pixel screen gives 400.
RectF Camera::pixelRect() const {
  const Screen& screen = app().Service<Screen>();
  auto w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
  return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::worldUnitsPerPixel() const {
  RectF pixels = pixelRect();
  // orthographicSize is half the visible height: size 5 over 1000 pixels gives 0.01. Zero marks an
  // empty viewport.
  return pixels.height > 0 ? 2 * orthographicSize / pixels.height : 0;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  RectF pixels = pixelRect();
  float per_pixel = worldUnitsPerPixel();
  // Avoids dividing by zero.
  if (per_pixel <= 0) return {pixels.x, pixels.y, world.z};
  Vector3 eye = gameObject().transform().position();
  float dx = (world.x - eye.x) / per_pixel;
  if (mirrorX) dx = -dx;
  float dy = (world.y - eye.y) / per_pixel;
  return {pixels.center().x + dx, pixels.center().y + dy, world.z - eye.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  RectF pixels = pixelRect();
  float per_pixel = worldUnitsPerPixel();
  Vector3 eye = gameObject().transform().position();
  float dx = (screen.x - pixels.center().x) * per_pixel;
  if (mirrorX) dx = -dx;
  float dy = (screen.y - pixels.center().y) * per_pixel;
  return {eye.x + dx, eye.y + dy, eye.z + screen.z};
}

std::vector<Camera*> Camera::AllCameras(App& app) {
  std::vector<Camera*> cameras = app.Service<EnabledCameras>().cameras;
  // Sorts a copy; cameras of equal depth stay in enabling order.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return cameras;
}

Camera* Camera::main() {
  App* app = App::CurrentOrNull();
  if (app == nullptr) return nullptr;
  // The earliest enabled match wins, whatever its depth.
  for (Camera* camera : app->Service<EnabledCameras>().cameras) {
    if (camera->gameObject().CompareTag("MainCamera")) return camera;
  }
  return nullptr;
}

void Camera::OnEnable() {
  app().Service<EnabledCameras>().cameras.push_back(this);
}

void Camera::OnDisable() { std::erase(app().Service<EnabledCameras>().cameras, this); }

}  // namespace zelvaro
